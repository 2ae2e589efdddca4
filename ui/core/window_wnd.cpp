/*
 * Wraps one native window behind an IWindowHost: the window's own host when SetHost gave one,
 * otherwise the process default kept in an atomic slot, otherwise PlatformWindowHost. Create
 * registers the class and passes `this` to the host, whose messages come back through WindowProc.
 * WindowProc records the handle on the first create message and clears it at kMsgNcDestroy, just
 * before OnFinalMessage, which may delete the object. ShowModal runs a nested loop over the host's
 * queue, and Close posts into that same queue.
 */
#include "ui/core/window_wnd.h"

#include <algorithm>
#include <atomic>

#include "ui/core/skin_manager.h"

namespace SkinUI {
namespace {

// Read by Post from any thread, set on the UI thread at start-up and tear-down.
std::atomic<IWindowHost*>& InstalledHost() {
  static std::atomic<IWindowHost*> host{nullptr};
  return host;
}

}  // namespace

IWindowHost& DefaultWindowHost() {
  // Acquire pairs with the acq_rel exchange in SetDefaultWindowHost, so a thread that sees the
  // pointer also sees everything written before it was installed.
  if (IWindowHost* host = InstalledHost().load(std::memory_order_acquire)) return *host;
  return PlatformWindowHost();
}

IWindowHost* SetDefaultWindowHost(IWindowHost* host) {
  // Returning the previous host lets the caller put it back when it uninstalls its own.
  return InstalledHost().exchange(host, std::memory_order_acq_rel);
}

CWindowWnd::CWindowWnd() = default;

CWindowWnd::~CWindowWnd() {
  // A window object that goes while its native window lives would leave the
  // host calling a dead object: take the native window down first.
  if (m_hWnd && Host().IsWindow(m_hWnd)) Host().DestroyNativeWindow(m_hWnd);
}

// Resolved on every call rather than cached, so a window without its own host uses whatever
// default is installed at that moment.
IWindowHost& CWindowWnd::Host() const { return m_pHost ? *m_pHost : DefaultWindowHost(); }

bool CWindowWnd::RegisterWindowClass() {
  WindowClassInfo info;
  info.name = std::wstring(GetWindowClassName());
  info.style = GetClassStyle();
  return Host().RegisterWindowClass(info);
}

WindowHandle CWindowWnd::Create(WindowHandle parent, std::wstring_view title, uint32_t style, uint32_t exStyle,
                                const Rect& rect) {
  // If registration fails, Create returns null before any native window exists.
  if (!RegisterWindowClass()) return nullptr;
  WindowCreateInfo info;
  info.className = std::wstring(GetWindowClassName());
  info.title = std::wstring(title);
  info.style = style;
  info.exStyle = exStyle;
  info.rect = rect;
  info.owner = parent;
  // m_hWnd is set inside WindowProc during creation (kMsgNcCreate or kMsgCreate), not from this
  // return value.
  WindowHandle hwnd = Host().CreateNativeWindow(info, this);
  // On failure, drops any handle WindowProc recorded from the early creation messages.
  if (!hwnd) m_hWnd = nullptr;
  return hwnd;
}

void CWindowWnd::ShowWindow(bool show, bool takeFocus) {
  if (!m_hWnd) return;
  Host().ShowWindow(m_hWnd, show ? (takeFocus ? kSwShowNormal : kSwShowNoActivate) : kSwHide);
}

int CWindowWnd::ShowModal() {
  if (!m_hWnd) return -1;
  IWindowHost& host = Host();
  // Only locals are used from here on, because dispatching kMsgNcDestroy clears m_hWnd and
  // OnFinalMessage may delete this object while the loop still runs.
  const WindowHandle hwnd = m_hWnd;
  const WindowHandle owner = host.GetOwner(hwnd);
  host.ShowWindow(hwnd, kSwShowNormal);
  if (owner) host.EnableWindow(owner, false);
  // This runs at close time and again after the loop, and IsWindow skips an owner that is already
  // gone. Enabling twice is harmless.
  auto releaseOwner = [&] {
    if (owner && host.IsWindow(owner)) {
      host.EnableWindow(owner, true);
      host.SetFocus(owner);
    }
  };
  int result = 0;
  Message msg;
  bool quit = false;
  while (host.IsWindow(hwnd)) {
    if (!host.GetMessage(msg)) {
      quit = true;
      break;
    }
    // The owner is re-enabled while the modal window still exists, before its close is dispatched.
    // With several closes queued, the last wParam wins.
    if (msg.hwnd == hwnd && msg.message == kMsgClose) {
      releaseOwner();
      result = static_cast<int>(msg.wParam);
    }
    // SkinManager sees each message first, and only the ones it does not translate reach the
    // window.
    if (!SkinManager::TranslateMessage(msg)) host.DispatchMessage(msg);
  }
  releaseOwner();
  // A quit taken by this nested loop is posted again with its exit code, so the outer loop also
  // ends.
  if (quit) host.PostQuitMessage(static_cast<int>(msg.wParam));
  return result;
}

void CWindowWnd::Close(int ret) {
  // Close posts instead of sending because ShowModal only reads the result from messages taken off
  // the queue; a sent close would bypass it.
  if (m_hWnd && Host().IsWindow(m_hWnd)) Host().Post(m_hWnd, kMsgClose, static_cast<WParam>(ret), 0);
}

void CWindowWnd::CenterWindow() {
  if (!m_hWnd) return;
  IWindowHost& host = Host();
  const Rect window = host.GetWindowRect(m_hWnd);
  const WindowHandle owner = host.GetOwner(m_hWnd);
  // A minimised owner still says which monitor the user is working on.
  const Rect work = host.GetWorkArea(owner ? owner : m_hWnd);
  const Rect center = (owner && !host.IsIconic(owner)) ? host.GetWindowRect(owner) : work;
  // Example: owner from x 100 to 900 (width 800) and a window 400 wide give x = 100 + 200 = 300.
  int32_t x = center.left + (center.Width() - window.Width()) / 2;
  int32_t y = center.top + (center.Height() - window.Height()) / 2;
  // The right edge is clamped first, then the left edge wins. Example: a work area from 0 to 1920,
  // x 1700 and width 400 give min(1700, 1520) = 1520. A window wider than the work area ends up at
  // its left edge.
  x = std::max(work.left, std::min(x, work.right - window.Width()));
  y = std::max(work.top, std::min(y, work.bottom - window.Height()));
  host.SetWindowPos(m_hWnd, x, y, 0, 0, kSwpNoSize | kSwpNoZOrder | kSwpNoActivate);
}

void CWindowWnd::ResizeClient(int32_t cx, int32_t cy) {
  if (m_hWnd) Host().SetWindowPos(m_hWnd, 0, 0, cx, cy, kSwpNoMove | kSwpNoZOrder | kSwpNoActivate);
}

LResult CWindowWnd::SendMessage(MsgId msg, WParam wParam, LParam lParam) {
  return m_hWnd ? Host().Send(m_hWnd, msg, wParam, lParam) : 0;
}

bool CWindowWnd::PostMessage(MsgId msg, WParam wParam, LParam lParam) {
  return m_hWnd && Host().Post(m_hWnd, msg, wParam, lParam);
}

LResult CWindowWnd::HandleMessage(MsgId msg, WParam wParam, LParam lParam) {
  return Host().DefaultProc(m_hWnd, msg, wParam, lParam);
}

void CWindowWnd::OnFinalMessage(WindowHandle) {}

LResult CWindowWnd::WindowProc(WindowHandle hwnd, MsgId msg, WParam wParam, LParam lParam) {
  // Taking the handle at kMsgNcCreate, or at kMsgCreate when none came before, means HandleMessage
  // already sees m_hWnd during creation.
  if (msg == kMsgNcCreate || (msg == kMsgCreate && !m_hWnd)) m_hWnd = hwnd;
  if (msg == kMsgNcDestroy) {
    // Default processing runs before the handle is cleared, and nothing touches members after
    // OnFinalMessage.
    LResult result = Host().DefaultProc(hwnd, msg, wParam, lParam);
    m_hWnd = nullptr;
    OnFinalMessage(hwnd);  // may destroy this object
    return result;
  }
  return HandleMessage(msg, wParam, lParam);
}

}  // namespace SkinUI
