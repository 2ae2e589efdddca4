/*
 * Implements the skinned window base. On creation it drops the caption, binds the manager to the
 * native window, builds the tree from the skin, and registers itself as filter and notifier.
 * HandleMessage tries the window's own handlers first, then HandleCustomMessage, then the manager,
 * then the default window procedure. Notifications go, by type and without regard to case, to one
 * virtual handler each. The non-client handlers give the frameless window edge resizing within
 * sizeBox and dragging from the caption area.
 */
#include "ui/core/window_impl_base.h"

#include <utility>

#include "common/base/strings.h"
#include "common/log/log.h"
#include "ui/base/values.h"
#include "ui/control/control.h"
#include "ui/markup/markup_builder.h"

namespace SkinUI {

WindowImplBaseNew::WindowImplBaseNew() = default;

WindowImplBaseNew::~WindowImplBaseNew() {
  if (m_accessible) m_accessible->Disconnect();
  m_pm.RemovePreMessageFilter(this);
  m_pm.RemoveNotifier(this);
}

uint32_t WindowImplBaseNew::GetClassStyle() const { return kCsHRedraw | kCsVRedraw | kCsDblClks; }

void WindowImplBaseNew::OnFinalMessage(WindowHandle hwnd) {
  m_pm.RemovePreMessageFilter(this);
  m_pm.RemoveNotifier(this);
  m_pm.ReleaseRoot();
  CWindowWnd::OnFinalMessage(hwnd);
}

void WindowImplBaseNew::Notify(NotifyMsg& msg) {
  struct Route {
    const wchar_t* type;
    void (WindowImplBaseNew::*handler)(NotifyMsg&);
  };
  // The routes are built once. The first route whose type matches wins, and types not listed are
  // ignored.
  static const Route kRoutes[] = {
      {L"windowinit", &WindowImplBaseNew::OnWindowInit},   {L"killfocus", &WindowImplBaseNew::OnKillFocus},
      {L"setfocus", &WindowImplBaseNew::OnSetFocus},       {L"click", &WindowImplBaseNew::OnClick},
      {L"dbclick", &WindowImplBaseNew::OnDbClick},         {L"selectchanged", &WindowImplBaseNew::OnSelectChanged},
      {L"itemselect", &WindowImplBaseNew::OnItemSelect},   {L"itemclick", &WindowImplBaseNew::OnItemClick},
      {L"itemdbclick", &WindowImplBaseNew::OnItemDbClick}, {L"headerclick", &WindowImplBaseNew::OnHeaderClick},
      {L"headercheck", &WindowImplBaseNew::OnHeaderCheck}, {L"textchanged", &WindowImplBaseNew::OnTextChanged},
      {L"link", &WindowImplBaseNew::OnLink},
  };
  for (const Route& route : kRoutes) {
    if (EqualsNoCase(msg.strType, route.type)) {
      (this->*route.handler)(msg);
      return;
    }
  }
}

// Only Enter and Escape key-downs are examined, and the override's answer decides whether they are
// taken. The result is always 0.
LResult WindowImplBaseNew::MessageHandler(MsgId msg, WParam wParam, LParam, bool& bHandled) {
  bHandled = false;
  if (msg == kMsgKeyDown && (wParam == kVkReturn || wParam == kVkEscape)) {
    bHandled = ResponseDefaultKeyEvent(wParam);
  }
  return 0;
}

bool WindowImplBaseNew::ResponseDefaultKeyEvent(WParam) { return false; }

LResult WindowImplBaseNew::HandleMessage(MsgId msg, WParam wParam, LParam lParam) {
  LResult result = 0;
  bool handled = true;
  switch (msg) {
    case kMsgCreate: result = OnCreate(wParam, lParam, handled); break;
    case kMsgClose: result = OnClose(wParam, lParam, handled); break;
    case kMsgDestroy: result = OnDestroy(wParam, lParam, handled); break;
    case kMsgTimer: result = OnTimer(wParam, lParam, handled); break;
    case kMsgSysCommand: result = OnSysCommand(wParam, lParam, handled); break;
    case kMsgNcActivate: result = OnNcActivate(wParam, lParam, handled); break;
    case kMsgNcCalcSize: result = OnNcCalcSize(wParam, lParam, handled); break;
    case kMsgNcPaint: result = OnNcPaint(wParam, lParam, handled); break;
    case kMsgNcHitTest: result = OnNcHitTest(wParam, lParam, handled); break;
    case kMsgGetMinMaxInfo: result = OnGetMinMaxInfo(wParam, lParam, handled); break;
    case kMsgSize: result = OnSize(wParam, lParam, handled); break;
    case kMsgLButtonDown: result = OnLButtonDown(wParam, lParam, handled); break;
    case kMsgGetObject: result = OnGetObject(wParam, lParam, handled); break;
    default: handled = false; break;
  }
  // After the destroy handler, the accessible object is taken out of the member before Disconnect
  // runs. A later request then builds a new one rather than reusing it.
  if (msg == kMsgDestroy && m_accessible) std::exchange(m_accessible, nullptr)->Disconnect();
  if (handled) return result;
  // Messages the switch did not handle go next to the subclass hook. After that, they go to the
  // manager, and only then to the default window procedure.
  handled = true;
  result = HandleCustomMessage(msg, wParam, lParam, handled);
  if (handled) return result;
  if (m_pm.MessageHandler(msg, wParam, lParam, result)) return result;
  return CWindowWnd::HandleMessage(msg, wParam, lParam);
}

LResult WindowImplBaseNew::HandleCustomMessage(MsgId, WParam, LParam, bool& bHandled) {
  bHandled = false;
  return 0;
}

LResult WindowImplBaseNew::OnCreate(WParam, LParam, bool& bHandled) {
  IWindowHost& host = Host();
  uint32_t style = host.GetStyle(m_hWnd);
  // The caption bit is cleared and child clipping is added.
  style = (style & ~kWsCaption) | kWsClipSiblings | kWsClipChildren;
  host.SetStyle(m_hWnd, style);
  Rect client = host.GetClientRect(m_hWnd);
  // The window is resized to its current client size. kSwpFrameChanged has the frame recomputed
  // under the new style.
  host.SetWindowPos(m_hWnd, 0, 0, client.Width(), client.Height(),
                    kSwpNoMove | kSwpNoZOrder | kSwpNoActivate | kSwpFrameChanged);

  // The manager is bound before the build because the builder is given m_pm.
  m_pm.Init(&host, m_hWnd);
  m_pm.AddPreMessageFilter(this);

  const std::wstring skin = GetSkinFile();
  std::unique_ptr<CControlUI> root;
  if (!skin.empty()) {
    CMarkupBuilder builder(GetControlFactory());
    root = builder.BuildRoot(skin, m_pm);
    m_strBuildError = builder.GetLastErrorMessage();
    if (!root) {
      PLOG_ERROR << "window skin " << skin << " built no control tree: " << m_strBuildError;
    }
  }
  // The root is attached even when null (an empty skin name or a failed build), so the window
  // still comes up. The notifier and InitWindow follow once the tree is in place.
  m_pm.AttachDialog(std::move(root));
  m_pm.AddNotifier(this);
  InitWindow();
  bHandled = true;
  return 0;
}

LResult WindowImplBaseNew::OnClose(WParam, LParam, bool& bHandled) {
  bHandled = false;
  return 0;
}

LResult WindowImplBaseNew::OnDestroy(WParam, LParam, bool& bHandled) {
  bHandled = false;
  return 0;
}

LResult WindowImplBaseNew::OnTimer(WParam, LParam, bool& bHandled) {
  bHandled = false;
  return 0;
}

LResult WindowImplBaseNew::OnSysCommand(WParam wParam, LParam lParam, bool& bHandled) {
  bHandled = true;
  // The low four bits of the command are masked off. A close command is swallowed here, and every
  // other command goes to the default procedure.
  if ((wParam & 0xFFF0) == kScClose) return 0;
  return Host().DefaultProc(m_hWnd, kMsgSysCommand, wParam, lParam);
}

LResult WindowImplBaseNew::OnNcActivate(WParam wParam, LParam, bool& bHandled) {
  // A minimised window passes the message on. Otherwise it answers 1 when wParam is 0 and 0
  // otherwise, without default handling.
  if (Host().IsIconic(m_hWnd)) {
    bHandled = false;
    return 0;
  }
  return wParam == 0 ? 1 : 0;
}

LResult WindowImplBaseNew::OnNcCalcSize(WParam, LParam, bool&) { return 0; }

LResult WindowImplBaseNew::OnNcPaint(WParam, LParam, bool&) { return 0; }

// A maximised window, or one with an empty sizeBox, is all client area. Otherwise the cursor is
// made window-relative and tested against each edge band, with corners first. Example: with a box
// of 4, a 300-wide window and a point at (297, 2), 297 >= 296 and 2 < 4, which gives kHtTopRight.
LResult WindowImplBaseNew::OnNcHitTest(WParam, LParam lParam, bool&) {
  IWindowHost& host = Host();
  if (host.IsZoomed(m_hWnd)) return kHtClient;
  if (m_pm.Attributes().sizeBox == Rect{}) return kHtClient;
  const Rect box = m_pm.GetScale().LengthsToDevice(m_pm.Attributes().sizeBox);
  const Rect window = host.GetWindowRect(m_hWnd);
  Point screen = PointFromParam(lParam);
  Point pt{screen.x - window.left, screen.y - window.top};
  const int32_t w = window.Width(), h = window.Height();
  const bool left = pt.x < box.left, right = pt.x >= w - box.right;
  const bool top = pt.y < box.top, bottom = pt.y >= h - box.bottom;
  if (top && left) return kHtTopLeft;
  if (top && right) return kHtTopRight;
  if (bottom && left) return kHtBottomLeft;
  if (bottom && right) return kHtBottomRight;
  if (top) return kHtTop;
  if (bottom) return kHtBottom;
  if (left) return kHtLeft;
  if (right) return kHtRight;
  return kHtClient;
}

LResult WindowImplBaseNew::OnGetMinMaxInfo(WParam, LParam lParam, bool&) {
  auto* info = reinterpret_cast<MinMaxInfo*>(lParam);
  if (!info) return 0;
  const Rect work = Host().GetWorkArea(m_hWnd);
  info->ptMaxPosition = {work.left, work.top};
  info->ptMaxSize = {work.Width(), work.Height()};
  const Size maxInfo = m_pm.GetScale().ToDevice(m_pm.Attributes().maxInfo);
  // A maximum track size with either dimension at zero falls back to the work area.
  info->ptMaxTrackSize = (maxInfo.cx > 0 && maxInfo.cy > 0) ? Point{maxInfo.cx, maxInfo.cy}
                                                            : Point{work.Width(), work.Height()};
  const Size minInfo = m_pm.GetScale().ToDevice(m_pm.Attributes().minInfo);
  // The minimum is set when either dimension is positive. The other dimension is then passed as
  // given, possibly 0.
  if (minInfo.cx > 0 || minInfo.cy > 0) info->ptMinTrackSize = {minInfo.cx, minInfo.cy};
  return 0;
}

LResult WindowImplBaseNew::OnSize(WParam, LParam, bool& bHandled) {
  const Size corner = m_pm.GetScale().ToDevice(m_pm.Attributes().roundCorner);
  if (corner.cx > 0 || corner.cy > 0) Host().SetRoundRegion(m_hWnd, corner);
  bHandled = false;  // the manager lays out again
  return 0;
}

LResult WindowImplBaseNew::OnLButtonDown(WParam, LParam lParam, bool& bHandled) {
  // The click is converted to tree coordinates for the hit tests. If the click lands in the
  // caption area with no control under it, it is resent as a non-client caption press, and the
  // message counts as handled.
  const Point pt = m_pm.GetScale().ToTree(PointFromParam(lParam));
  if (m_pm.InCaption(pt) && !m_pm.FindControlAt(pt, true)) {
    Host().Send(m_hWnd, kMsgNcLButtonDown, static_cast<WParam>(kHtCaption), lParam);
    return 0;
  }
  bHandled = false;
  return 0;
}

LResult WindowImplBaseNew::OnGetObject(WParam wParam, LParam lParam, bool& bHandled) {
  bHandled = false;
  // Only the client object is answered, and only once a tree exists. The object is created on the
  // first request and then reused. The message counts as handled only when the host returns a
  // nonzero result.
  if (static_cast<int32_t>(lParam) != kObjIdClient || !m_pm.GetRoot()) return 0;
  if (!m_accessible) m_accessible = std::make_shared<AccessibleWindow>(m_pm, GetAccessibleRole(), GetAccessibleName());
  const LResult result = Host().AccessibleObjectResult(m_hWnd, wParam, m_accessible);
  bHandled = result != 0;
  return result;
}

}  // namespace SkinUI
