/*
 * Minimal text field built on the container. It stores its text and flags from markup, draws the
 * text itself, and takes typed characters through a pre-message filter registered with its
 * manager. A button press focuses it. MessageHandler then edits the text on character messages,
 * and every edit goes through SetText, which repaints, raises a value-change event and sends the
 * notice. The filter registration follows the manager: SetManager moves it and the destructor
 * removes it.
 */
#include "ui/control/rich_edit.h"

#include "ui/base/values.h"
#include "ui/core/accessible_tree.h"
#include "ui/core/skin_manager.h"

namespace SkinUI {

CRichEditUI::CRichEditUI() { m_bMouseEnabled = true; }

CRichEditUI::~CRichEditUI() {
  // Unregisters from the manager recorded at registration, which may differ from the current
  // m_pManager.
  if (m_pFilterManager) m_pFilterManager->RemovePreMessageFilter(this);
}

std::wstring_view CRichEditUI::GetClass() const { return L"RichEditUI"; }

void* CRichEditUI::GetInterface(std::wstring_view name) {
  if (name == kInterface) return this;
  // Returned through a cast because IMessageFilterUI is a second base, whose subobject address can
  // differ from this.
  if (name == L"MessageFilter") return static_cast<IMessageFilterUI*>(this);
  return CContainerUI::GetInterface(name);
}

void CRichEditUI::SetManager(SkinManager* manager, CControlUI* parent, bool init) {
  CContainerUI::SetManager(manager, parent, init);
  // Registration happens only on init and only for a different manager, so repeated calls never
  // add the filter twice. A null manager leaves the earlier registration in place.
  if (init && manager && m_pFilterManager != manager) {
    if (m_pFilterManager) m_pFilterManager->RemovePreMessageFilter(this);
    manager->AddPreMessageFilter(this);
    m_pFilterManager = manager;
  }
}

void CRichEditUI::SetText(std::wstring_view text) {
  m_strText = text;
  Invalidate();
  if (m_pManager) m_pManager->AccessibleChanged(this, AccEvent::kValueChange);
  SendNotice(L"textchanged");
}

bool CRichEditUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
  // Flags parse with ParseBool and have no malformed case here.
  if (name == L"readonly") m_bReadOnly = ParseBool(value);
  else if (name == L"multiline") m_bMultiLine = ParseBool(value);
  else if (name == L"rich") m_bRich = ParseBool(value);
  else if (name == L"wanttab") m_bWantTab = ParseBool(value);
  else if (name == L"wantreturn") m_bWantReturn = ParseBool(value);
  else if (name == L"wantctrlreturn") m_bWantCtrlReturn = ParseBool(value);
  else if (name == L"autohscroll") m_bAutoHScroll = ParseBool(value);
  else if (name == L"font") {
    if (auto n = ParseInt(value)) m_iFont = *n;
    else ReportMalformed(name, value);
  } else if (name == L"textcolor") {
    if (auto c = ParseColor(value)) m_dwTextColor = *c;
    else ReportMalformed(name, value);
  } else if (name == L"inset" || name == L"textpadding") {
    if (auto r = ParseRect(value)) m_rcTextInset = *r;
    else ReportMalformed(name, value);
  } else {
    return CContainerUI::SetAttribute(name, value);
  }
  // Every recognised attribute repaints, including a malformed one that was just reported.
  Invalidate();
  return true;
}

void CRichEditUI::PaintText(ICanvas& canvas) {
  if (!m_pManager || m_strText.empty()) return;
  IFont* font = m_pManager->GetFont(m_iFont);
  if (!font) return;
  // A colour of 0 means unset and falls back to the window's default text colour.
  Color color = m_dwTextColor ? m_dwTextColor : m_pManager->Attributes().defaultFontColor;
  // Multi-line text wraps from the top-left; single-line text is centred vertically.
  uint32_t format = m_bMultiLine ? (kTextWordBreak | kTextLeft | kTextTop) : (kTextSingleLine | kTextLeft | kTextVCenter);
  canvas.DrawText(m_strText, m_rcItem.Deflated(m_rcTextInset), *font, color, format);
}

void CRichEditUI::DoEvent(EventUI& event) {
  // Focus is taken before the container handles the press, and only when the field is enabled.
  if (event.type == EventType::kButtonDown && IsEnabled()) SetFocus();
  CContainerUI::DoEvent(event);
}

LResult CRichEditUI::MessageHandler(MsgId msg, WParam wParam, LParam, bool& bHandled) {
  bHandled = false;
  // Only character messages on a focused, enabled, writable field are taken; bHandled stays false
  // for the rest so other handlers still see them.
  if (msg != kMsgChar || m_bReadOnly || !IsFocused() || !IsEnabled()) return 0;
  wchar_t c = static_cast<wchar_t>(wParam);
  if (c == L'\b') {
    // Backspace removes the last wchar_t; empty text is left alone and sends no notice.
    if (!m_strText.empty()) SetText(std::wstring_view(m_strText).substr(0, m_strText.size() - 1));
  } else if (c >= 0x20 || (c == L'\t' && m_bWantTab) || (c == L'\r' && m_bMultiLine && m_bWantReturn)) {
    SetText(m_strText + c);
  } else {
    return 0;
  }
  bHandled = true;
  return 0;
}

}  // namespace SkinUI
