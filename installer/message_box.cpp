/*
 * Runs a skinned modal message box, plus the installer's ready-made boxes built on it.
 * ShowMessageBox either passes the parameters to a test hook or builds a CMessageBoxWnd and calls
 * Run. Run registers the embedded skin package, borrows the owner's text table, then creates and
 * centres the window and blocks in ShowModal. During that, InitWindow fills the controls from
 * MsgBoxParams. Clicks and keys all end the box through End, which records the result bits once
 * and closes the window; Run then returns those bits.
 */
#include "installer/message_box.h"

#include <functional>

#include <fmt/xchar.h>

#include "common/log/log.h"
#include "installer/message_box_wnd.h"
#include "skin/embedded_skin.h"
#include "ui/control/button.h"
#include "ui/control/control.h"
#include "ui/package/resource_package.h"

namespace installer {
namespace {

constexpr wchar_t kSkinFile[] = L"xml\\msgbox.xml";

// Null and the empty string both count as no text, so an empty button label leaves that button
// hidden.
bool HasText(const wchar_t* text) { return text && *text; }

}  // namespace

CMessageBoxWnd::CMessageBoxWnd(const MsgBoxParams& params) : m_params(params) {}

CMessageBoxWnd::~CMessageBoxWnd() = default;

std::wstring_view CMessageBoxWnd::GetWindowClassName() const { return L"QIRAMsgBoxWndCls"; }

std::wstring CMessageBoxWnd::GetSkinFile() { return kSkinFile; }

int CMessageBoxWnd::Run() {
  // The package registered at start-up has the same size, so this keeps it.
  // A program without the resource keeps whatever package it registered.
  const auto package = skin::EmbeddedPackage();
  if (!package.empty()) {
    SkinUI::RegisterResourcePackage({package.data(), package.size()});
  } else {
    PLOG_WARNING << "the program carries no skin package; the message box uses the registered one";
  }
  // The box speaks its owner's language.
  if (SkinUI::SkinManager* owner = SkinUI::SkinManager::ForWindow(m_params.owner)) {
    m_pm.SetTextTable(owner->GetTextTable());
  }
  // Returns 0 when the window cannot be created, the same result as a box closed without a button.
  if (!Create(m_params.owner, L"", SkinUI::kWsVisible | SkinUI::kWsOverlappedWindow, 0)) {
    PLOG_ERROR << "message box window not created";
    return 0;
  }
  CenterWindow();
  ShowModal();
  return m_nResult;
}

void CMessageBoxWnd::InitWindow() {
  m_pCaptionLabel = m_pm.FindByName(L"lbl_caption");
  m_pTextLabel = m_pm.FindByName(L"lbl_text");
  m_pCloseBtn = m_pm.FindByName(L"btn_close");
  // Button i is named "btn0" or "btn1". A button without text is not looked up here, so
  // m_pButtons[i] is not set for it, and the default-button and click checks depend on that.
  const wchar_t* texts[2] = {m_params.button0, m_params.button1};
  for (int i = 0; i < 2; ++i) {
    if (!HasText(texts[i])) continue;
    m_pButtons[i] = m_pm.FindByName(fmt::format(L"btn{}", i));
    if (!m_pButtons[i]) continue;
    m_pButtons[i]->SetText(m_pm.Translate(texts[i]));
    m_pButtons[i]->SetVisible(true);
  }
  if (m_params.caption && m_pCaptionLabel) {
    m_pCaptionLabel->SetText(m_pm.Translate(m_params.caption));
    m_pCaptionLabel->SetVisible(true);
  }
  if (m_params.text && m_pTextLabel) {
    m_pTextLabel->SetText(m_pm.Translate(m_params.text));
    m_pTextLabel->SetVisible(true);
  }
  if (m_pCloseBtn) m_pCloseBtn->SetEnabled(m_params.closeEnabled);
  const int def = m_params.defaultButton;
  // Only 0 or 1 may index m_pButtons. Any other value, or a button that got no text, means there
  // is no default.
  SkinUI::CControlUI* defButton = (def == 0 || def == 1) ? m_pButtons[def] : nullptr;
  if (!defButton) {
    PLOG_WARNING << "message box default button " << def << " has no text";
    // Returning here also skips taking over the owner's keyboard cues.
    return;
  }
  defButton->SetAttribute(L"style", L"btn_msgbox_def");
  defButton->SetFocus();
  // Opened while the keyboard is in use over its owner, the box shows the
  // focus ring from the start.
  if (SkinUI::SkinManager* owner = SkinUI::SkinManager::ForWindow(m_params.owner); owner && owner->KeyboardCues())
    m_pm.SetKeyboardCues(true);
}

void CMessageBoxWnd::End(int bits, int closeCode) {
  // Only the first ending counts, so input queued before the window is gone is ignored. For
  // example, Enter followed by Escape still answers with the default.
  if (m_bEnded) return;
  m_bEnded = true;
  // Bits are ORed into m_nResult, which Run returns after ShowModal.
  m_nResult |= bits;
  Close(closeCode);
}

void CMessageBoxWnd::OnClick(SkinUI::NotifyMsg& msg) {
  if (!msg.pSender) return;
  if (msg.pSender == m_pCloseBtn) {
    // Close code 2 marks the close button or Escape; code 1 marks a button answer.
    End(kMsgBoxClosed, 2);
  } else if (msg.pSender == m_pButtons[0]) {
    End(kMsgBoxButton0, 1);
  } else if (msg.pSender == m_pButtons[1]) {
    End(kMsgBoxButton1, 1);
  }
}

bool CMessageBoxWnd::ResponseDefaultKeyEvent(SkinUI::WParam key) {
  if (key == SkinUI::kVkEscape) {
    // Reported as not handled when the close button is missing or disabled, so Escape leaves the
    // box open.
    if (!m_pCloseBtn || !m_pCloseBtn->IsEnabled()) return false;
    End(kMsgBoxClosed, 2);
    return true;
  }
  if (key == SkinUI::kVkReturn) {
    // Moved to another button with the keyboard, Enter answers with that one,
    // as in a dialog of the system.
    SkinUI::CControlUI* focus = m_pm.GetFocus();
    if (m_pm.KeyboardCues() && focus && focus->IsVisibleInTree() && focus->IsEnabled() &&
        (focus == m_pButtons[0] || focus == m_pButtons[1] || focus == m_pCloseBtn)) {
      if (auto* button = SkinUI::ControlCast<SkinUI::CButtonUI>(focus)) {
        button->Activate();
        return true;
      }
    }
    const int def = m_params.defaultButton;
    if ((def != 0 && def != 1) || !m_pButtons[def]) return false;
    // def + 1 is the button's result bit: 0 gives kMsgBoxButton0 (1) and 1 gives kMsgBoxButton1
    // (2).
    End(def + 1, 1);
    return true;
  }
  return false;
}

namespace {
// A function-local static, built on first use. SetMessageBoxHookForTesting replaces it, and an
// empty function means no hook.
std::function<int(const MsgBoxParams&)>& BoxHook() {
  static std::function<int(const MsgBoxParams&)> hook;
  return hook;
}
}  // namespace

void SetMessageBoxHookForTesting(std::function<int(const MsgBoxParams&)> hook) {
  BoxHook() = std::move(hook);
}

int ShowMessageBox(const MsgBoxParams& params) {
  if (BoxHook()) return BoxHook()(params);
  CMessageBoxWnd box(params);
  return box.Run();
}

MsgBoxParams ExitQuestionParams(SkinUI::WindowHandle owner) {
  MsgBoxParams params;
  params.owner = owner;
  params.caption = L"提示";
  params.text = L"您确定退出应用安装程序？";
  params.button0 = L"确认";
  params.button1 = L"取消";
  params.defaultButton = 1;
  params.closeEnabled = true;
  return params;
}

int ShowExitQuestion(SkinUI::WindowHandle owner) { return ShowMessageBox(ExitQuestionParams(owner)); }

int ShowMemoryError(SkinUI::WindowHandle owner, uint64_t memoryBytes) {
  // Formatted in the owner's language here: the box translates its texts,
  // and a formatted one is no longer a key of the table.
  std::wstring_view pattern = L"内存需要最少 {} GB.";
  if (SkinUI::SkinManager* window = SkinUI::SkinManager::ForWindow(owner)) pattern = window->Translate(pattern);
  // Whole gigabytes, rounded down by the shift: 16 GiB plus 12345 bytes gives 16.
  const std::wstring text = fmt::format(fmt::runtime(pattern), memoryBytes >> 30);
  MsgBoxParams params;
  params.owner = owner;
  params.caption = L"QIRA环境检测错误";
  // Points into the local text, which lives until ShowMessageBox returns.
  params.text = text.c_str();
  params.button0 = L"确认";
  params.defaultButton = 0;
  params.closeEnabled = true;
  return ShowMessageBox(params);
}

int ShowConfigRequestError(SkinUI::WindowHandle owner) {
  MsgBoxParams params;
  params.owner = owner;
  params.caption = L"提示";
  params.text = L"获取安装配置失败，请检查网络后重试。";
  params.button0 = L"确认";
  params.defaultButton = 0;
  params.closeEnabled = true;
  return ShowMessageBox(params);
}

}  // namespace installer
