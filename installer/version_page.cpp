// The version page's list: one radio option per fitting variant.
#include <fmt/xchar.h>

#include "check/system_info.h"
#include "common/log/log.h"
#include "installer/message_box.h"
#include "installer/web_inst_wnd.h"

using namespace SkinUI;
using namespace installer;

void CWebInstWnd::BuildModelList() {
  auto* list = Find<CContainerUI>(L"vl_models");
  if (!list || !vecModelOption.empty()) return;  // built once per window
  const uint64_t installed = CGetSystemInfo::GetMutableInstance().GetMemorySize();
  for (int index : m_check.vecModelEvnIdx) {
    const ModelEvnConfig& model = m_check.vecModelEvn[static_cast<size_t>(index)];
    auto owned = std::make_unique<COptionUI>();
    COptionUI* option = owned.get();
    list->Add(std::move(owned));
    vecModelOption.push_back(option);
    option->SetAttribute(L"style", L"opt_model");
    static constexpr wchar_t kMemoryLine[] = L"需要内存 {} GB.";
    const std::wstring memoryLine = fmt::format(kMemoryLine, model.memory >> 30);  // the log's
    const std::wstring shownLine = fmt::format(fmt::runtime(m_pm.Translate(kMemoryLine)), model.memory >> 30);
    option->SetText(fmt::format(L"<f 5>{}</f><n><y 28>{}</y>", model.title, shownLine));
    option->SetAccessibleName(model.title);  // the variant's title as served
    option->SetAttribute(L"accdesc", shownLine);
    option->SetTag(static_cast<uintptr_t>(index));
    option->SetEnabled(installed > model.memory);
    if (vecModelOption.size() == 1) option->SetSelected(true, true);
    PLOG_INFO << "version option " << index << ": " << model.title << ", " << memoryLine
              << (option->IsEnabled() ? "" : " (disabled)");
  }
  if (m_pBtnGoStep1) m_pBtnGoStep1->SetEnabled(true);
}

void CWebInstWnd::OnGoStep1Click(NotifyMsg&) {
  m_pReporter->ReportEvent(kEventNextStep);
  int chosen = 0;
  for (COptionUI* option : vecModelOption) {
    if (option->IsSelected()) {
      chosen = static_cast<int>(option->GetTag());
      break;
    }
  }
  // Variant 0's configuration came with the machine check. Any other is loaded
  // now; without it the user would be given another variant's package, so a
  // failure keeps the page and lets the user confirm again.
  if (chosen != 0 && !RequestConfig(chosen)) {
    ShowConfigRequestError(m_hWnd);
    return;
  }
  if (static_cast<size_t>(chosen) >= m_check.vecModelEvn.size()) return;  // no list yet
  const uint64_t need = m_check.vecModelEvn[static_cast<size_t>(chosen)].memory;
  if (CGetSystemInfo::GetMutableInstance().GetMemorySize() < need) {
    ShowMemoryError(m_hWnd, need);
    return;
  }
  EnterOptionsPage();
}
