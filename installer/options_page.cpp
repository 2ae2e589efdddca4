// The options page: the install folder and its free space, the licence, the
// custom panel with the folder picker, and the three install options.
#include <fmt/xchar.h>

#include "common/base/byte_size.h"
#include "common/base/path.h"
#include "common/log/log.h"
#include "installer/disks.h"
#include "installer/folder_dialog.h"
#include "installer/install_folder.h"
#include "installer/web_inst_wnd.h"

using namespace SkinUI;
using namespace installer;

// Puts the default install folder into the path box, refreshes the space line and install button
// for it, then shows tab page 2.
void CWebInstWnd::EnterOptionsPage() {
  if (m_pEditInstallPath) m_pEditInstallPath->SetText(DefaultInstallFolder());
  RefreshSpace();
  if (m_pTabMain) m_pTabMain->SelectPage(2);
}

void CWebInstWnd::OnInstallPathChanged(NotifyMsg&) { RefreshSpace(); }

// Takes the path from the edit box when there is one, queries free space on its root and compares
// it with the configuration's space_req.
void CWebInstWnd::RefreshSpace() {
  if (m_pEditInstallPath) strInstallPath = m_pEditInstallPath->GetText();
  std::wstring root = strInstallPath;
  base::StripToRoot(root);
  const uint64_t available = FreeBytesAvailable(root);
  const uint64_t need = m_check.stAppConfig.space_req;
  // Strictly greater: free space equal to the need counts as not enough. With 1 GiB needed and 1
  // GiB free, the label turns red, the install button is disabled and the panel opens.
  bSpaceEnough = available > need;
  static constexpr wchar_t kSpaceLine[] = L"所需空间：{} 可用空间：{}";
  const std::wstring needText = base::FormatByteSize(need), availableText = base::FormatByteSize(available);
  // The log gets the untranslated template. The label below uses the translated one, which is only
  // known at run time, so it goes through fmt::runtime.
  const std::wstring line = fmt::format(kSpaceLine, needText, availableText);  // the log's
  PLOG_INFO << "install path " << strInstallPath << ": " << line << (bSpaceEnough ? "" : " (not enough)");
  if (auto* space = Find<CLabelUI>(L"lbl_space")) {
    space->SetText(fmt::format(fmt::runtime(m_pm.Translate(kSpaceLine)), needText, availableText));
    space->SetAttribute(L"style", bSpaceEnough ? L"lbl_space" : L"lbl_space_err");
  }
  UpdateInstallButton();
  // Opens the custom panel so another folder can be picked, without ticking chk_custom_install.
  if (!bSpaceEnough) ExpandCustomInstall();
}

void CWebInstWnd::UpdateInstallButton() {
  // Install needs both enough space and the licence ticked; either handler can switch it off.
  const bool enabled = bSpaceEnough && bLicenseAgreed;
  PLOG_INFO << "install button " << (enabled ? "enabled" : "disabled");
  if (auto* install = Find<CButtonUI>(L"btn_go_step2")) install->SetEnabled(enabled);
}

void CWebInstWnd::OnLicenseSelect(NotifyMsg&) {
  auto* licence = Find<CCheckBoxUI>(L"chk_lic");
  // A missing checkbox counts as not agreed.
  bLicenseAgreed = licence && licence->IsSelected();
  UpdateInstallButton();
}

void CWebInstWnd::OnCustomInstallSelect(NotifyMsg&) {
  m_pReporter->ReportEvent(kEventCustomInstall);
  auto* custom = Find<CCheckBoxUI>(L"chk_custom_install");
  if (custom && custom->IsSelected()) ExpandCustomInstall();
  else CollapseCustomInstall();
}

void CWebInstWnd::ExpandCustomInstall() {
  // The skin's sizes are scaled to device pixels. The flags keep the window's position and
  // z-order, so only the size changes.
  const Size size = m_pm.GetScale().ToDevice(m_pm.Attributes().maxInfo);
  if (auto* panel = m_pm.FindByName(L"vl_custom_install")) panel->SetVisible(true);
  Host().SetWindowPos(m_hWnd, 0, 0, size.cx, size.cy,
                      kSwpNoMove | kSwpNoZOrder | kSwpNoActivate | kSwpFrameChanged);
  if (CControlUI* root = m_pm.GetRoot()) root->SetAttribute(L"style", L"bg_dropdown");
}

void CWebInstWnd::CollapseCustomInstall() {
  // Mirrors ExpandCustomInstall with the initial size and the plain background.
  const Size size = m_pm.GetScale().ToDevice(m_pm.Attributes().initSize);
  if (auto* panel = m_pm.FindByName(L"vl_custom_install")) panel->SetVisible(false);
  Host().SetWindowPos(m_hWnd, 0, 0, size.cx, size.cy,
                      kSwpNoMove | kSwpNoZOrder | kSwpNoActivate | kSwpFrameChanged);
  if (CControlUI* root = m_pm.GetRoot()) root->SetAttribute(L"style", L"bg");
}

void CWebInstWnd::OnBrowserClick(NotifyMsg&) {
  m_pReporter->ReportEvent(kEventBrowse);
  FolderDialogRequest request;
  request.owner = m_hWnd;
  request.title = m_pm.Translate(L"请选择安装目录");
  if (!strInstallPath.empty()) {
    request.hasStart = true;
    request.fileName = base::FindFileName(strInstallPath);
    request.startFolder = strInstallPath;
    base::RemoveFileSpec(request.startFolder);
  }
  const FolderDialogResult result = PickFolder(request);
  // A cancelled picker, or a path that FolderFromPicker rejects, leaves the install path
  // unchanged.
  if (result.outcome != FolderDialogResult::kChosen) return;
  const std::optional<std::wstring> folder = FolderFromPicker(result.path);
  if (!folder) {
    PLOG_WARNING << "chosen folder path too long, ignored";
    return;
  }
  if (m_pEditInstallPath) m_pEditInstallPath->SetText(*folder);
}

// Desktop shortcut is 1, start menu is 2 and auto start is 4, so all three ticked gives 7. A box
// that cannot be found adds nothing.
uint32_t CWebInstWnd::InstallOptionBits() const {
  uint32_t bits = 0;
  const std::pair<const wchar_t*, uint32_t> boxes[] = {
      {L"chk_desktop_shortcut", 1}, {L"chk_startmenu_shortcut", 2}, {L"chk_auto_start", 4}};
  for (const auto& [name, bit] : boxes) {
    if (auto* box = Find<CCheckBoxUI>(name); box && box->IsSelected()) bits |= bit;
  }
  return bits;
}
