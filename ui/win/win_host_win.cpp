#include "ui/win/win_host.h"

#include <windowsx.h>

#include <algorithm>

#include "common/log/log.h"
#include "ui/base/dpi_scale.h"
#include "ui/platform/dirty_rects.h"
#include "ui/platform/frame_patch.h"
#include "ui/platform/shown_frame.h"
#include "ui/win/accessible_win.h"
#include "ui/win/gdiplus_canvas.h"
#include "ui/win/gdiplus_include.h"
#include "ui/win/gdiplus_renderer.h"
#include "ui/win/oleacc_win.h"
#include "ui/win/patch_window.h"

namespace SkinUI {

// What the host keeps per window; the window's first extra word points here
// from WM_NCCREATE to WM_NCDESTROY.
struct WinWindowData {
  WinHost* host = nullptr;
  IWindowProc* proc = nullptr;
  HWND hwnd = nullptr;
  bool trackingLeave = false;
  int paints = 0;
  int skipped = 0;
  // What was invalidated through the host since the last paint; empty means
  // nothing known, so a paint then redraws everything.
  DirtyRects pending;
  std::unique_ptr<GdiplusCanvas> back;
  // What a layered window shows, so an unchanged repaint is not pushed.
  ShownFrame shown;
  // Frame pacing of a layered window: when its last frame went out, whether
  // input came since, and the part held back for the next frame.
  DWORD presentedAt = 0;
  bool presented = false;
  bool inputSince = false;
  bool holding = false;
  DirtyRects held;
  // The paint under way was started by the host itself, not by WM_PAINT.
  bool directPaint = false;
  // The host's paint message is on its way to a layered window.
  bool paintPosted = false;
  // Invalidated while hidden: the whole client area is drawn once shown.
  bool changedWhileHidden = false;
  // Where a layered window's small changes go, and the popup that shows them.
  FramePatch route;
  std::unique_ptr<PatchWindow> patch;
  // The client area's IAccessible, once a screen reader has asked.
  VaroBase::ComRef<IAccessible> accessible;
};

namespace {

// A layered window's frames go out at most this often unless input asks for
// an answer: each one costs a whole-window copy under Wine however small the
// change, and animations that change at the same time then share one frame.
constexpr DWORD kLayeredFrameIntervalMs = 100;
// The host's own timer that sends a held-back frame; far above the control
// timers' ids (1 to 254) and the windows' own.
constexpr UINT_PTR kHeldFrameTimer = 0x51A7F00D;

HWND H(WindowHandle hwnd) { return static_cast<HWND>(hwnd); }

Rect FromRect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }
RECT ToRect(const Rect& r) { return {r.left, r.top, r.right, r.bottom}; }

Message FromMsg(const MSG& m) {
  Message msg;
  msg.hwnd = m.hwnd;
  msg.message = m.message;
  msg.wParam = m.wParam;
  msg.lParam = m.lParam;
  msg.time = m.time;
  msg.pt = {m.pt.x, m.pt.y};
  return msg;
}

MSG ToMsg(const Message& msg) {
  MSG m{};
  m.hwnd = H(msg.hwnd);
  m.message = msg.message;
  m.wParam = msg.wParam;
  m.lParam = msg.lParam;
  m.time = msg.time;
  m.pt = {msg.pt.x, msg.pt.y};
  return m;
}

bool IsKeyMessage(UINT message) {
  return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
}

bool IsLayered(HWND hwnd) { return (GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED) != 0; }

DirtyRects Whole(const Rect& client) {
  DirtyRects whole;
  whole.Add(client);
  return whole;
}

WinWindowData* DataOf(HWND hwnd) { return reinterpret_cast<WinWindowData*>(GetWindowLongPtrW(hwnd, 0)); }

// Asks for WM_MOUSELEAVE once the pointer is over the window, so hot states
// end when it leaves.
void TrackLeave(WinWindowData& data) {
  if (data.trackingLeave) return;
  TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, data.hwnd, 0};
  data.trackingLeave = TrackMouseEvent(&track) != FALSE;
}

}  // namespace

struct WinHostAccess {
  static void Forget(WinWindowData* data) { data->host->Forget(data); }
  static void MouseMoved(WinWindowData* data, LPARAM lParam) {
    data->host->MouseMoved(*data, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
  }
  static void WindowPosChanging(WinWindowData* data, const WINDOWPOS& pos) {
    data->host->WindowPosChanging(*data, pos);
  }
  // The window has just been shown, by whatever call.
  static void Shown(WinWindowData* data) {
    if (!data->changedWhileHidden) return;
    data->changedWhileHidden = false;
    data->host->Invalidate(data->hwnd, nullptr);
  }
  static void SendHeldFrame(WinWindowData* data) {
    ::KillTimer(data->hwnd, kHeldFrameTimer);
    data->holding = false;
    data->presented = false;  // the held frame goes out now, whatever the clock says
    const DirtyRects held = data->held;
    data->held.Clear();
    if (!IsLayered(data->hwnd)) {
      const Rect bounds = held.Bounds();
      data->host->Invalidate(data->hwnd, held.IsEmpty() ? nullptr : &bounds);
      return;
    }
    if (held.IsEmpty()) {
      data->pending.Add(Rect{0, 0, 0x7FFFFFFF, 0x7FFFFFFF});
    } else {
      data->pending.Add(held);
    }
    PaintNow(data);
  }
  // A layered window is painted here and now, without the system's
  // invalidation, WM_PAINT and paint DC: under Wine those round trips to the
  // server cost more than drawing the frame.
  static void PaintNow(WinWindowData* data) {
    data->directPaint = true;
    HWND hwnd = data->hwnd;
    data->proc->WindowProc(hwnd, WM_PAINT, 0, 0);
    // The paint may have destroyed the window and its record.
    if (WinWindowData* still = data->host->Data(hwnd)) still->directPaint = false;
  }
  static bool IsPaintMessage(const WinWindowData* data, UINT message) {
    return message == data->host->paintMessage_;
  }
  // The host's paint message has arrived; what it was posted for may have
  // been painted already (UpdateNow, or a WM_PAINT of the system's).
  static void PostedPaint(WinWindowData* data) {
    data->paintPosted = false;
    if (!data->pending.IsEmpty()) PaintNow(data);
  }
};

namespace {

LRESULT CALLBACK HostWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* data = static_cast<WinWindowData*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    if (data) {
      data->hwnd = hwnd;
      SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(data));
    }
  }
  WinWindowData* data = DataOf(hwnd);
  if (!data) return DefWindowProcW(hwnd, message, wParam, lParam);
  if (message == WM_MOUSEMOVE) {
    TrackLeave(*data);
    WinHostAccess::MouseMoved(data, lParam);
  }
  if (message == WM_MOUSELEAVE) data->trackingLeave = false;
  if ((message >= WM_KEYFIRST && message <= WM_KEYLAST) || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
      message == WM_MOUSELEAVE) {
    data->inputSince = true;
  }
  if (message == WM_WINDOWPOSCHANGING) WinHostAccess::WindowPosChanging(data, *reinterpret_cast<WINDOWPOS*>(lParam));
  if (message == WM_WINDOWPOSCHANGED && (reinterpret_cast<WINDOWPOS*>(lParam)->flags & SWP_SHOWWINDOW)) {
    WinHostAccess::Shown(data);
  }
  if (message == WM_TIMER && wParam == kHeldFrameTimer) {
    WinHostAccess::SendHeldFrame(data);
    return 0;
  }
  if (WinHostAccess::IsPaintMessage(data, message)) {
    WinHostAccess::PostedPaint(data);
    return 0;
  }
  const LRESULT result = data->proc->WindowProc(hwnd, message, wParam, static_cast<LParam>(lParam));
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, 0, 0);
    WinHostAccess::Forget(data);
  }
  return result;
}

}  // namespace

WinHost::WinHost(void* instance)
    : instance_(instance ? instance : GetModuleHandleW(nullptr)),
      renderer_(std::make_unique<GdiplusRenderer>()),
      paintMessage_(RegisterWindowMessageW(L"QIRA.SkinUI.LayeredPaint")) {}

WinHost::~WinHost() {
  // Owners take their owned windows with them, so destroy one at a time and
  // look again.
  while (!windows_.empty()) {
    HWND hwnd = windows_.back()->hwnd;
    if (hwnd && ::IsWindow(hwnd) && DestroyWindow(hwnd)) continue;
    if (hwnd && ::IsWindow(hwnd)) SetWindowLongPtrW(hwnd, 0, 0);  // not ours to destroy (another thread's)
    windows_.pop_back();
  }
  for (const auto& name : classes_) UnregisterClassW(name.c_str(), static_cast<HINSTANCE>(instance_));
}

IRenderer& WinHost::Renderer() { return *renderer_; }

WinWindowData* WinHost::Data(WindowHandle hwnd) const {
  // Looked up in this host's own records, so a window of another class (whose
  // extra bytes mean something else) is never taken for one of ours.
  if (!hwnd) return nullptr;
  for (const auto& data : windows_) {
    if (data->hwnd == H(hwnd)) return data.get();
  }
  return nullptr;
}

void WinHost::Forget(WinWindowData* data) {
  auto it = std::find_if(windows_.begin(), windows_.end(), [&](const auto& w) { return w.get() == data; });
  if (it != windows_.end()) windows_.erase(it);
}

bool WinHost::RegisterWindowClass(const WindowClassInfo& info) {
  HINSTANCE instance = static_cast<HINSTANCE>(instance_);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.style = info.style;
  wc.lpfnWndProc = HostWindowProc;
  wc.cbWndExtra = sizeof(LONG_PTR);
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = info.name.c_str();
  if (RegisterClassExW(&wc)) {
    classes_.push_back(info.name);
    return true;
  }
  const DWORD error = GetLastError();
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof(existing);
  if (error == ERROR_CLASS_ALREADY_EXISTS && GetClassInfoExW(instance, info.name.c_str(), &existing) &&
      existing.lpfnWndProc == HostWindowProc) {
    return true;
  }
  PLOG_ERROR << "RegisterClassExW " << info.name << " failed, error " << error;
  return false;
}

WindowHandle WinHost::CreateNativeWindow(const WindowCreateInfo& info, IWindowProc* proc) {
  if (!proc) return nullptr;
  auto data = std::make_unique<WinWindowData>();
  data->host = this;
  data->proc = proc;
  WinWindowData* raw = data.get();
  windows_.push_back(std::move(data));
  HWND hwnd = CreateWindowExW(info.exStyle, info.className.c_str(), info.title.c_str(), info.style, info.rect.left,
                              info.rect.top, info.rect.Width(), info.rect.Height(), H(info.owner), nullptr,
                              static_cast<HINSTANCE>(instance_), raw);
  if (!hwnd) {
    // Failed before WM_NCCREATE, or refused in WM_CREATE (then WM_NCDESTROY
    // has already forgotten the record).
    const DWORD error = GetLastError();
    if (error) {
      PLOG_ERROR << "CreateWindowExW " << info.className << " failed, error " << error;
    }
    Forget(raw);
    return nullptr;
  }
  return hwnd;
}

bool WinHost::DestroyNativeWindow(WindowHandle hwnd) { return hwnd && DestroyWindow(H(hwnd)) != FALSE; }

bool WinHost::IsWindow(WindowHandle hwnd) const { return hwnd && ::IsWindow(H(hwnd)) != FALSE; }

WindowHandle WinHost::GetOwner(WindowHandle hwnd) const { return hwnd ? GetWindow(H(hwnd), GW_OWNER) : nullptr; }

bool WinHost::Post(WindowHandle hwnd, MsgId msg, WParam wParam, LParam lParam) {
  return hwnd && PostMessageW(H(hwnd), msg, wParam, lParam) != FALSE;
}

LResult WinHost::Send(WindowHandle hwnd, MsgId msg, WParam wParam, LParam lParam) {
  return hwnd ? SendMessageW(H(hwnd), msg, wParam, lParam) : 0;
}

LResult WinHost::DefaultProc(WindowHandle hwnd, MsgId msg, WParam wParam, LParam lParam) {
  return DefWindowProcW(H(hwnd), msg, wParam, lParam);
}

bool WinHost::GetMessage(Message& msg) {
  MSG m{};
  const BOOL got = GetMessageW(&m, nullptr, 0, 0);
  if (got == -1) {
    PLOG_ERROR << "GetMessageW failed, error " << GetLastError();
    msg = Message{};
    msg.message = kMsgQuit;
    return false;
  }
  msg = FromMsg(m);
  return got != 0;
}

bool WinHost::PeekMessage(Message& msg) {
  MSG m{};
  if (!PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) return false;
  msg = FromMsg(m);
  return true;
}

LResult WinHost::DispatchMessage(const Message& msg) {
  MSG m = ToMsg(msg);
  if (IsKeyMessage(m.message)) TranslateMessage(&m);
  return DispatchMessageW(&m);
}

void WinHost::PostQuitMessage(int exitCode) { ::PostQuitMessage(exitCode); }

Rect WinHost::GetWindowRect(WindowHandle hwnd) const {
  RECT r{};
  return hwnd && ::GetWindowRect(H(hwnd), &r) ? FromRect(r) : Rect{};
}

Rect WinHost::GetClientRect(WindowHandle hwnd) const {
  RECT r{};
  return hwnd && ::GetClientRect(H(hwnd), &r) ? FromRect(r) : Rect{};
}

bool WinHost::SetWindowPos(WindowHandle hwnd, int32_t x, int32_t y, int32_t cx, int32_t cy, uint32_t flags) {
  if (!hwnd) return false;
  const Rect before = GetWindowRect(hwnd);
  const bool done = ::SetWindowPos(H(hwnd), nullptr, x, y, cx, cy, flags) != FALSE;
  // A layered window is not redrawn by the system after a resize.
  const Rect after = GetWindowRect(hwnd);
  if (done && IsLayered(H(hwnd)) && (after.Width() != before.Width() || after.Height() != before.Height())) {
    if (WinWindowData* data = Data(hwnd)) data->inputSince = true;  // the new size shows at once
    Invalidate(hwnd, nullptr);
  }
  return done;
}

bool WinHost::ShowWindow(WindowHandle hwnd, int32_t command) {
  if (!hwnd) return false;
  const bool wasVisible = ::ShowWindow(H(hwnd), command) != FALSE;
  // A layered window shows nothing until its first frame: make sure one comes,
  // whole, whatever the last frame was.
  if (::IsWindow(H(hwnd)) && ::IsWindowVisible(H(hwnd)) && IsLayered(H(hwnd))) {
    if (WinWindowData* data = Data(hwnd)) {
      data->shown.Forget();
      data->presented = false;
    }
    Invalidate(hwnd, nullptr);
  }
  return wasVisible;
}

bool WinHost::IsWindowVisible(WindowHandle hwnd) const { return hwnd && ::IsWindowVisible(H(hwnd)) != FALSE; }
bool WinHost::IsIconic(WindowHandle hwnd) const { return hwnd && ::IsIconic(H(hwnd)) != FALSE; }
bool WinHost::IsZoomed(WindowHandle hwnd) const { return hwnd && ::IsZoomed(H(hwnd)) != FALSE; }

uint32_t WinHost::GetStyle(WindowHandle hwnd) const {
  return hwnd ? static_cast<uint32_t>(GetWindowLongW(H(hwnd), GWL_STYLE)) : 0;
}

void WinHost::SetStyle(WindowHandle hwnd, uint32_t style) {
  if (hwnd) SetWindowLongW(H(hwnd), GWL_STYLE, static_cast<LONG>(style));
}

uint32_t WinHost::GetExStyle(WindowHandle hwnd) const {
  return hwnd ? static_cast<uint32_t>(GetWindowLongW(H(hwnd), GWL_EXSTYLE)) : 0;
}

void WinHost::SetExStyle(WindowHandle hwnd, uint32_t exStyle) {
  if (!hwnd) return;
  const bool wasLayered = IsLayered(H(hwnd));
  SetWindowLongW(H(hwnd), GWL_EXSTYLE, static_cast<LONG>(exStyle));
  if (!wasLayered && IsLayered(H(hwnd))) {
    if (WinWindowData* data = Data(hwnd)) {
      data->shown.Forget();
      data->presented = false;
    }
    Invalidate(hwnd, nullptr);
  }
}

Rect WinHost::GetWorkArea(WindowHandle hwnd) const {
  HMONITOR monitor = hwnd ? MonitorFromWindow(H(hwnd), MONITOR_DEFAULTTONEAREST)
                          : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (monitor && GetMonitorInfoW(monitor, &info)) return FromRect(info.rcWork);
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return FromRect(work);
}

uint32_t WinHost::GetDpi(WindowHandle hwnd) const {
  // GetDpiForWindow came with Windows 10 1607; before it the process is at
  // most system aware and the screen's DPI is the window's.
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  static const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (getDpiForWindow && hwnd) {
    if (const UINT dpi = getDpiForWindow(H(hwnd))) return dpi;
  }
  return ScreenDpi();
}

uint32_t ScreenDpi() {
  HDC screen = GetDC(nullptr);
  if (!screen) return DpiScale::kDefaultDpi;
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<uint32_t>(dpi) : DpiScale::kDefaultDpi;
}

void WinHost::SetRoundRegion(WindowHandle hwnd, Size ellipse) {
  if (!hwnd) return;
  if (ellipse.cx <= 0 && ellipse.cy <= 0) {
    SetWindowRgn(H(hwnd), nullptr, TRUE);
    return;
  }
  const Rect r = GetWindowRect(hwnd);
  HRGN region = CreateRoundRectRgn(0, 0, r.Width() + 1, r.Height() + 1, ellipse.cx, ellipse.cy);
  if (region && !SetWindowRgn(H(hwnd), region, TRUE)) DeleteObject(region);  // the window owns it on success
}

void WinHost::EnableWindow(WindowHandle hwnd, bool enable) {
  if (hwnd) ::EnableWindow(H(hwnd), enable ? TRUE : FALSE);
}

bool WinHost::IsWindowEnabled(WindowHandle hwnd) const { return hwnd && ::IsWindowEnabled(H(hwnd)) != FALSE; }

void WinHost::SetFocus(WindowHandle hwnd) { ::SetFocus(H(hwnd)); }
WindowHandle WinHost::GetFocus() const { return ::GetFocus(); }
bool WinHost::IsKeyDown(uint32_t vk) const { return ::GetKeyState(static_cast<int>(vk)) < 0; }
void WinHost::SetCapture(WindowHandle hwnd) {
  if (hwnd) ::SetCapture(H(hwnd));
}
void WinHost::ReleaseCapture() { ::ReleaseCapture(); }
WindowHandle WinHost::GetCapture() const { return ::GetCapture(); }

void WinHost::SetCursor(CursorKind cursor) {
  ::SetCursor(LoadCursorW(nullptr, cursor == CursorKind::kHand ? IDC_HAND : IDC_ARROW));
}

Point WinHost::GetCursorPos(WindowHandle hwnd) const {
  POINT p{};
  ::GetCursorPos(&p);
  if (hwnd) ScreenToClient(H(hwnd), &p);
  return {p.x, p.y};
}

bool WinHost::SetTimer(WindowHandle hwnd, uintptr_t id, uint32_t ms) {
  return hwnd && ::SetTimer(H(hwnd), id, ms, nullptr) != 0;
}

bool WinHost::KillTimer(WindowHandle hwnd, uintptr_t id) { return hwnd && ::KillTimer(H(hwnd), id) != FALSE; }

uint32_t WinHost::TickCount() const { return GetTickCount(); }

uint32_t WinHost::FrameInterval(WindowHandle hwnd) const {
  return pacing_ && hwnd && IsLayered(H(hwnd)) ? kLayeredFrameIntervalMs : 0;
}

void WinHost::Invalidate(WindowHandle hwnd, const Rect* rect) {
  if (!hwnd) return;
  const Rect raw = GetClientRect(hwnd);
  const Rect client{0, 0, raw.Width(), raw.Height()};
  const Rect part = rect ? rect->Intersect(client) : client;
  if (part.IsEmpty()) return;
  WinWindowData* data = Data(hwnd);
  if (data && !(GetWindowLongW(H(hwnd), GWL_STYLE) & WS_VISIBLE)) {
    // Nothing of it is on screen: it is drawn whole once shown (Shown), so
    // the changes until then need no system invalidation (building the
    // markup makes hundreds, each a round trip to the server under Wine).
    data->changedWhileHidden = true;
    return;
  }
  DirtyRects invalid;
  invalid.Add(part);
  if (data && data->holding) {
    if (!data->inputSince) {
      // Painted with the held-back frame, when its interval is over.
      data->held.Add(part);
      return;
    }
    // Input asks for an answer now: the held-back part goes with it.
    ::KillTimer(H(hwnd), kHeldFrameTimer);
    data->holding = false;
    invalid.Add(data->held);
    data->held.Clear();
  }
  // Held back here rather than in the paint, and held even when its frame is
  // due: the host then paints it itself, without the system's invalidation
  // and WM_PAINT round, which under Wine cost more than the frame.
  if (data && IsLayered(H(hwnd)) && HoldFrame(*data, invalid, true)) return;
  if (!data) {
    RECT r = ToRect(invalid.Bounds());
    InvalidateRect(H(hwnd), &r, FALSE);
    return;
  }
  data->pending.Add(invalid);
  RequestPaint(*data, invalid.Bounds());
}

void WinHost::RequestPaint(WinWindowData& data, const Rect& bounds) {
  if (IsLayered(data.hwnd) && paintMessage_) {
    if (data.paintPosted) return;
    data.paintPosted = PostMessageW(data.hwnd, paintMessage_, 0, 0) != FALSE;
    if (data.paintPosted) return;
  }
  RECT r = ToRect(bounds);
  InvalidateRect(data.hwnd, &r, FALSE);
}

void WinHost::UpdateNow(WindowHandle hwnd) {
  WinWindowData* data = Data(hwnd);
  if (data && data->paintPosted && !data->pending.IsEmpty()) {
    // The message, when it comes, finds nothing left to paint.
    WinHostAccess::PaintNow(data);
    return;
  }
  if (hwnd) UpdateWindow(H(hwnd));
}

void WinHost::Paint(WindowHandle hwnd, const std::function<void(ICanvas&, const Rect&)>& draw) {
  WinWindowData* data = Data(hwnd);
  if (!data) return;
  PAINTSTRUCT ps{};
  const bool direct = data->directPaint;
  const bool layered = IsLayered(H(hwnd));
  // A layered window shows only what UpdateLayeredWindow gives it, so its
  // WM_PAINT needs no paint DC: validating is enough, and under Wine
  // BeginPaint and EndPaint cost about a millisecond between them.
  HDC dc = nullptr;
  if (!direct && layered) {
    ValidateRect(H(hwnd), nullptr);
  } else if (!direct) {
    dc = BeginPaint(H(hwnd), &ps);
  }
  const Rect rawClient = GetClientRect(hwnd);
  const Rect client{0, 0, rawClient.Width(), rawClient.Height()};
  // A layered window's paint rectangle is not reliable (Wine reports 1x1 or
  // nothing after UpdateLayeredWindow), and the system never needs one
  // repainted for exposure: its dirty parts are what the host was told.
  DirtyRects parts;
  if (layered) {
    parts = data->pending.Clipped(client);
  } else {
    parts.Add(Union(FromRect(ps.rcPaint), data->pending.Bounds()).Intersect(client));
  }
  data->pending.Clear();
  if (layered && HoldFrame(*data, parts.IsEmpty() ? Whole(client) : parts, false)) {
    if (dc) EndPaint(H(hwnd), &ps);
    return;
  }
  if (!client.IsEmpty()) {
    const Size size{client.Width(), client.Height()};
    if (!data->back || data->back->GetSize() != size) {
      TakeDownPatch(*data);  // it shows the old buffer; the whole window is pushed next
      data->back = std::make_unique<GdiplusCanvas>(size);
      parts = Whole(client);
    }
    if (parts.IsEmpty()) parts = Whole(client);
    GdiplusCanvas& back = *data->back;
    if (back.Valid()) {
      // Each part on its own, so what lies between two far apart is not redrawn.
      bool alive = true;
      for (const Rect& part : parts.Rects()) {
        back.ResetClip();
        back.Clear(part);
        back.PushClip(part);
        draw(back, part);
        // The draw may have destroyed the window.
        alive = Data(hwnd) == data;
        if (!alive) break;
      }
      if (alive) {
        back.ResetClip();
        back.Flush();
        Rect changed = parts.Bounds(), changedInPatch;
        if (layered) FindChanges(*data, back, parts, changed, changedInPatch);
        if (changed.IsEmpty() && changedInPatch.IsEmpty()) {
          ++data->skipped;
        } else {
          if (!Present(*data, dc, back, changed, changedInPatch)) data->shown.Forget();
          ++data->paints;
          data->presentedAt = GetTickCount();
          data->presented = true;
          data->inputSince = false;
        }
      }
    }
  }
  if (dc && ::IsWindow(H(hwnd))) EndPaint(H(hwnd), &ps);
}

void WinHost::FindChanges(WinWindowData& data, const GdiplusCanvas& back, const DirtyRects& parts, Rect& changed,
                          Rect& changedInPatch) {
  // A layered window is never asked to repaint for exposure, so only the
  // pixels that changed need to reach the screen, if any did; those under
  // the window's patch are told apart from the others.
  const Size size = back.GetSize();
  const Rect box = data.route.Box();
  changed = changedInPatch = {};
  if (!data.shown.Knows(size)) {
    // Nothing to compare with: every part counts as changed.
    for (const Rect& part : parts.Rects()) changedInPatch = Union(changedInPatch, part.Intersect(box));
    changed = parts.Bounds();
    data.shown.Update(back.Pixels(), size, {0, 0, size.cx, size.cy});
    return;
  }
  for (const Rect& part : parts.Rects()) {
    changedInPatch = Union(changedInPatch, data.shown.Update(back.Pixels(), size, part.Intersect(box)));
  }
  for (const Rect& part : parts.Rects()) changed = Union(changed, data.shown.Update(back.Pixels(), size, part));
}

bool WinHost::HoldFrame(WinWindowData& data, const DirtyRects& dirty, bool evenWhenDue) {
  if (data.holding) {
    data.held.Add(dirty);
    return true;
  }
  const DWORD since = GetTickCount() - data.presentedAt;
  if (!pacing_ || !data.presented || data.inputSince) return false;
  if (since >= kLayeredFrameIntervalMs && !evenWhenDue) return false;
  const DWORD wait = since >= kLayeredFrameIntervalMs ? USER_TIMER_MINIMUM : kLayeredFrameIntervalMs - since;
  if (!::SetTimer(data.hwnd, kHeldFrameTimer, wait, nullptr)) return false;
  data.holding = true;
  data.held = dirty;
  return true;
}

bool PresentLayered(WindowHandle hwnd, const GdiplusCanvas& back, const Rect& dirty) {
  const Size size = back.GetSize();
  SIZE extent{size.cx, size.cy};
  POINT origin{0, 0};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  RECT changed = ToRect(dirty);
  UPDATELAYEREDWINDOWINFO info{};
  info.cbSize = sizeof(info);
  info.psize = &extent;
  info.hdcSrc = back.Dc();
  info.pptSrc = &origin;
  info.pblend = &blend;
  info.dwFlags = ULW_ALPHA;
  info.prcDirty = &changed;
  return UpdateLayeredWindowIndirect(H(hwnd), &info);
}

bool WinHost::Present(WinWindowData& data, void* paintDc, const GdiplusCanvas& back, const Rect& dirty,
                      const Rect& dirtyInPatch) {
  HWND hwnd = data.hwnd;
  if (!IsLayered(hwnd)) {
    if (paintDc) {
      BitBlt(static_cast<HDC>(paintDc), dirty.left, dirty.top, dirty.Width(), dirty.Height(), back.Dc(), dirty.left,
             dirty.top, SRCCOPY);
    }
    return true;
  }
  if (patching_ && !data.patch && RegisterPatchClass()) {
    data.patch = std::make_unique<PatchWindow>(hwnd, static_cast<HINSTANCE>(instance_));
  }
  FramePatch::Pushes pushes;
  if (patching_ && data.patch && ::IsWindowVisible(hwnd) && !::IsIconic(hwnd) && data.patch->MayShow()) {
    // Never under the mouse: under Wine a click on the patch can be lost
    // instead of reaching the window below (seen over a message box's
    // button), so what changes under the mouse goes to the window.
    POINT cursor{};
    const bool pointed = ::GetCursorPos(&cursor) && ScreenToClient(hwnd, &cursor);
    const auto opaque = [&](const Rect& r) {
      return !(pointed && r.Contains({cursor.x, cursor.y})) && AllOpaque(back.Pixels(), back.GetSize(), r);
    };
    pushes = data.route.Route(dirty, dirtyInPatch, back.GetSize(), opaque);
  } else {
    // The patch goes once the window has taken its pixels (below).
    pushes.window = Union(Union(dirty, dirtyInPatch), data.route.Retire());
  }
  bool shown = pushes.window.IsEmpty() || PresentLayered(hwnd, back, pushes.window);
  // Taken away by the route: the window, just pushed, shows the same pixels.
  if (shown && data.patch && data.route.Box().IsEmpty()) data.patch->Hide();
  if (shown && !pushes.patch.IsEmpty()) {
    if (!data.patch->Show(back, pushes.patch, pushes.patchPart)) {
      // The window itself then shows what the patch could not.
      PLOG_ERROR << "patch of a layered window failed, error " << GetLastError();
      shown = PresentLayered(hwnd, back, Union(pushes.patch, TakeDownPatch(data)));
    }
  }
  if (!shown) {
    ++failedPresents_;
    PLOG_ERROR << "UpdateLayeredWindow failed, error " << GetLastError();
    TakeDownPatch(data);
  }
  return shown;
}

Rect WinHost::TakeDownPatch(WinWindowData& data) {
  if (data.patch) data.patch->Hide();
  return data.route.Retire();
}

void WinHost::MouseMoved(WinWindowData& data, Point client) {
  // The mouse came over the patch (its moves pass through to the window):
  // the window takes the patch's pixels, so that a click there reaches it.
  if (!data.route.Box().Contains(client)) return;
  const Rect stale = TakeDownPatch(data);
  if (!stale.IsEmpty() && data.back && !PresentLayered(data.hwnd, *data.back, stale)) data.shown.Forget();
}

void WinHost::WindowPosChanging(WinWindowData& data, const WINDOWPOS& pos) {
  if (data.route.Box().IsEmpty()) return;
  RECT now{};
  ::GetWindowRect(data.hwnd, &now);
  const bool moves = !(pos.flags & SWP_NOMOVE) && (pos.x != now.left || pos.y != now.top);
  const bool resizes =
      !(pos.flags & SWP_NOSIZE) && (pos.cx != now.right - now.left || pos.cy != now.bottom - now.top);
  // Raised (brought back over another window, say), the window would go
  // above its patch: Wine's X11 driver does not restack the patch with it.
  const bool restacks = !(pos.flags & SWP_NOZORDER);
  if (!moves && !resizes && !restacks && !(pos.flags & SWP_HIDEWINDOW)) return;
  // The patch would be left behind or below: the window takes its pixels
  // first, and the next frame shows the patch again on top.
  const Rect stale = TakeDownPatch(data);
  if (!stale.IsEmpty() && data.back && !PresentLayered(data.hwnd, *data.back, stale)) data.shown.Forget();
}

bool WinHost::RegisterPatchClass() {
  if (patchClassRegistered_) return true;
  if (!PatchWindow::Register(static_cast<HINSTANCE>(instance_))) {
    PLOG_ERROR << "RegisterClassExW of the frame patch failed, error " << GetLastError();
    patching_ = false;  // the window takes every frame itself
    return false;
  }
  classes_.push_back(PatchWindow::kClassName);
  patchClassRegistered_ = true;
  return true;
}

void* WinHost::PatchWindowForTesting(WindowHandle hwnd) const {
  const WinWindowData* data = Data(hwnd);
  return data && data->patch && !data->route.Box().IsEmpty() ? data->patch->Handle() : nullptr;
}

int WinHost::PaintCount(WindowHandle hwnd) const {
  const WinWindowData* data = Data(hwnd);
  return data ? data->paints : 0;
}

int WinHost::SkippedPaints(WindowHandle hwnd) const {
  const WinWindowData* data = Data(hwnd);
  return data ? data->skipped : 0;
}

void WinHost::ForgetShownFrameForTesting(WindowHandle hwnd) {
  WinWindowData* data = Data(hwnd);
  if (!data) return;
  data->shown.Forget();
  data->presented = false;
  if (data->holding) WinHostAccess::SendHeldFrame(data);
}

const GdiplusCanvas* WinHost::BackBuffer(WindowHandle hwnd) const {
  const WinWindowData* data = Data(hwnd);
  return data ? data->back.get() : nullptr;
}

void WinHost::NotifyAccessibleEvent(WindowHandle hwnd, uint32_t event, int32_t child) {
  NotifyWinEvent(event, H(hwnd), OBJID_CLIENT, child);
}

LResult WinHost::AccessibleObjectResult(WindowHandle hwnd, WParam wParam,
                                        const std::shared_ptr<AccessibleWindow>& accessible) {
  WinWindowData* data = Data(hwnd);
  if (!data || !accessible) return 0;
  if (!oleacc_) oleacc_ = OleaccLibrary::Load();
  if (!oleacc_) return 0;
  if (!data->accessible) data->accessible = MakeClientAccessible(accessible, *oleacc_);
  return static_cast<LResult>(oleacc_->lresultFromObject(kIidAccessible, wParam, data->accessible.get()));
}

}  // namespace SkinUI
