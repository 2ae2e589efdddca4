#pragma once
// The Windows window host: IWindowHost over user32, drawing with the GDI+
// renderer. Every window of a registered class sends its messages, from
// WM_NCCREATE to WM_NCDESTROY, to the IWindowProc it was created with
// (messages the system sends before WM_NCCREATE get the default handling).
// Painting draws into a per-window back buffer (premultiplied 32-bit DIB
// section) that keeps the last frame, so only the dirty part is redrawn. It
// reaches the screen (for layered windows only the pixels that changed, and
// nothing when none did; at most one frame every 100 ms unless input came,
// so animations share frames) with UpdateLayeredWindowIndirect (per-pixel alpha, dirty
// part only) for WS_EX_LAYERED windows, which must be all client area, and
// with a blit of the dirty part otherwise. A layered window is not invalidated
// through the system: Invalidate posts the host's own paint message, once
// until it arrives, and the paint needs no WM_PAINT (UpdateNow stands in for
// UpdateWindow). Mouse-move tracking is requested for every window, so
// WM_MOUSELEAVE arrives when the pointer leaves. A host
// and its windows belong to the thread that made them; only Post may be
// called from other threads.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/platform/window_host.h"

struct tagWINDOWPOS;

namespace SkinUI {

class DirtyRects;
class GdiplusCanvas;
class GdiplusRenderer;
class OleaccLibrary;
struct WinWindowData;
struct WinHostAccess;

// The primary screen's DPI (the system DPI): the real one in a DPI-aware
// program, 96 in one the system scales. Any thread.
uint32_t ScreenDpi();

class WinHost final : public IWindowHost {
 public:
  // `instance` is the module (HINSTANCE) the window classes are registered
  // for; null means the executable. GDI+ must be running.
  explicit WinHost(void* instance = nullptr);
  // Destroys the windows still open, then unregisters this host's classes.
  ~WinHost() override;
  WinHost(const WinHost&) = delete;
  WinHost& operator=(const WinHost&) = delete;

  // IWindowHost
  IRenderer& Renderer() override;
  // The class gets the caller's class style, the arrow cursor, no icon and
  // no background brush. Registering a name this host's procedure already
  // serves succeeds again.
  bool RegisterWindowClass(const WindowClassInfo& info) override;
  WindowHandle CreateNativeWindow(const WindowCreateInfo& info, IWindowProc* proc) override;
  bool DestroyNativeWindow(WindowHandle hwnd) override;
  bool IsWindow(WindowHandle hwnd) const override;
  WindowHandle GetOwner(WindowHandle hwnd) const override;
  // PostMessageW; false for a null or dead window. Any thread.
  bool Post(WindowHandle hwnd, MsgId msg, WParam wParam, LParam lParam) override;
  LResult Send(WindowHandle hwnd, MsgId msg, WParam wParam, LParam lParam) override;
  LResult DefaultProc(WindowHandle hwnd, MsgId msg, WParam wParam, LParam lParam) override;
  bool GetMessage(Message& msg) override;
  bool PeekMessage(Message& msg) override;
  // Key messages are translated (WM_CHAR is generated) before dispatch.
  LResult DispatchMessage(const Message& msg) override;
  void PostQuitMessage(int exitCode) override;
  Rect GetWindowRect(WindowHandle hwnd) const override;
  Rect GetClientRect(WindowHandle hwnd) const override;
  bool SetWindowPos(WindowHandle hwnd, int32_t x, int32_t y, int32_t cx, int32_t cy, uint32_t flags) override;
  bool ShowWindow(WindowHandle hwnd, int32_t command) override;
  bool IsWindowVisible(WindowHandle hwnd) const override;
  bool IsIconic(WindowHandle hwnd) const override;
  bool IsZoomed(WindowHandle hwnd) const override;
  uint32_t GetStyle(WindowHandle hwnd) const override;
  void SetStyle(WindowHandle hwnd, uint32_t style) override;
  uint32_t GetExStyle(WindowHandle hwnd) const override;
  void SetExStyle(WindowHandle hwnd, uint32_t exStyle) override;
  Rect GetWorkArea(WindowHandle hwnd) const override;
  uint32_t GetDpi(WindowHandle hwnd) const override;
  void SetRoundRegion(WindowHandle hwnd, Size ellipse) override;
  void EnableWindow(WindowHandle hwnd, bool enable) override;
  bool IsWindowEnabled(WindowHandle hwnd) const override;
  void SetFocus(WindowHandle hwnd) override;
  WindowHandle GetFocus() const override;
  bool IsKeyDown(uint32_t vk) const override;
  void SetCapture(WindowHandle hwnd) override;
  void ReleaseCapture() override;
  WindowHandle GetCapture() const override;
  void SetCursor(CursorKind cursor) override;
  Point GetCursorPos(WindowHandle hwnd) const override;
  bool SetTimer(WindowHandle hwnd, uintptr_t id, uint32_t ms) override;
  bool KillTimer(WindowHandle hwnd, uintptr_t id) override;
  uint32_t TickCount() const override;
  // 100 ms for a layered window (frame pacing), 0 otherwise.
  uint32_t FrameInterval(WindowHandle hwnd) const override;
  void Invalidate(WindowHandle hwnd, const Rect* rect) override;
  void Paint(WindowHandle hwnd, const std::function<void(ICanvas&, const Rect&)>& draw) override;
  // LresultFromObject with the window's IAccessible (ui/win/accessible_win.h),
  // made on the first request and kept until the window goes; oleacc.dll is
  // loaded then, from the system folder. 0 when it cannot be loaded.
  LResult AccessibleObjectResult(WindowHandle hwnd, WParam wParam,
                                 const std::shared_ptr<AccessibleWindow>& accessible) override;
  // NotifyWinEvent for the client area (OBJID_CLIENT).
  void NotifyAccessibleEvent(WindowHandle hwnd, uint32_t event, int32_t child) override;
  // Paints at once what was invalidated and not yet painted, as UpdateWindow
  // does for the system's invalidation (which a layered window does not use).
  void UpdateNow(WindowHandle hwnd);

  // Inspection. Frames put on screen by Paint for the window, paints of a
  // layered window that changed no pixel and so were not put on screen, and
  // the back buffer that holds the last frame (null before the first paint).
  int PaintCount(WindowHandle hwnd) const;
  int SkippedPaints(WindowHandle hwnd) const;
  // The next paint pushes its whole dirty part at once, changed or not
  // (benchmarks that time the push).
  void ForgetShownFrameForTesting(WindowHandle hwnd);
  // Off: every paint goes out at once (benchmarks of single repaints).
  void SetFramePacingForTesting(bool on) { pacing_ = on; }
  const GdiplusCanvas* BackBuffer(WindowHandle hwnd) const;
  // UpdateLayeredWindow calls that failed, over all windows.
  int FailedPresents() const { return failedPresents_; }
  // The popup showing a layered window's small changes (HWND), null while
  // there is none on screen.
  void* PatchWindowForTesting(WindowHandle hwnd) const;
  // Off: a layered window takes every frame itself (benchmarks comparing the two).
  void SetPatchingForTesting(bool on) { patching_ = on; }

 private:
  friend struct WinHostAccess;

  WinWindowData* Data(WindowHandle hwnd) const;
  void Forget(WinWindowData* data);
  // Whether the paint of `dirty` waits for the next frame of a layered
  // window (its last frame went out less than a frame interval ago, or
  // `evenWhenDue`, and no input came since); the host then paints the part
  // held back itself when the interval is over.
  bool HoldFrame(WinWindowData& data, const DirtyRects& dirty, bool evenWhenDue);
  // What a layered window's paint of `parts` changed on screen: the bounding
  // boxes of the changed pixels outside and under its patch.
  void FindChanges(WinWindowData& data, const GdiplusCanvas& back, const DirtyRects& parts, Rect& changed,
                   Rect& changedInPatch);
  // Puts the changed parts of the frame on screen (`dirtyInPatch`: those
  // under a layered window's patch): small changes of a layered window
  // through its patch (ui/platform/frame_patch.h), the rest through the
  // window. False when the system refused the frame.
  bool Present(WinWindowData& data, void* paintDc, const GdiplusCanvas& back, const Rect& dirty,
               const Rect& dirtyInPatch = {});
  // Hides the window's patch; returns what the window must be pushed to show
  // the latest pixels where the patch was.
  Rect TakeDownPatch(WinWindowData& data);
  // A layered window about to move, change size or hide leaves no patch behind.
  void WindowPosChanging(WinWindowData& data, const ::tagWINDOWPOS& pos);
  // The mouse at a client point of the window: no patch stays under it.
  void MouseMoved(WinWindowData& data, Point client);
  bool RegisterPatchClass();
  // Asks for a paint of what is pending: a layered window's own paint message
  // (once until it arrives), the system's invalidation otherwise.
  void RequestPaint(WinWindowData& data, const Rect& bounds);

  void* instance_;
  std::unique_ptr<GdiplusRenderer> renderer_;
  // Loaded on the first accessibility request; outlives the windows, so the
  // IAccessibles that use it while their windows exist.
  std::unique_ptr<const OleaccLibrary> oleacc_;
  // The host's paint message for layered windows (registered, so no other
  // message of the process can have its number).
  unsigned paintMessage_;
  std::vector<std::unique_ptr<WinWindowData>> windows_;
  std::vector<std::wstring> classes_;
  int failedPresents_ = 0;
  bool pacing_ = true;
  bool patching_ = true;
  bool patchClassRegistered_ = false;
};

// Puts the `dirty` part of `back` (the window's whole client size) on the
// screen for the WS_EX_LAYERED window `hwnd`, with per-pixel alpha; the rest
// of the window keeps what it showed. False when the system refuses.
bool PresentLayered(WindowHandle hwnd, const GdiplusCanvas& back, const Rect& dirty);

}  // namespace SkinUI
