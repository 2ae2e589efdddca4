#include "ui/win/patch_window.h"

#include "ui/win/gdiplus_canvas.h"

namespace SkinUI {

PatchWindow::~PatchWindow() {
  // Usually gone already: the system destroys owned windows before their owner.
  if (hwnd_ && IsWindow(hwnd_) && GetWindow(hwnd_, GW_OWNER) == owner_) DestroyWindow(hwnd_);
}

bool PatchWindow::Show(const GdiplusCanvas& back, const Rect& box) {
  if (!hwnd_ || !IsWindow(hwnd_)) {
    hwnd_ = CreateWindowExW(WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, className_, L"",
                            WS_POPUP, 0, 0, 0, 0, owner_, nullptr, instance_, nullptr);
    if (!hwnd_) return false;
  }
  POINT at{box.left, box.top};
  if (!ClientToScreen(owner_, &at)) return false;
  SIZE extent{box.Width(), box.Height()};
  POINT from{box.left, box.top};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  UPDATELAYEREDWINDOWINFO info{};
  info.cbSize = sizeof(info);
  info.pptDst = &at;
  info.psize = &extent;
  info.hdcSrc = back.Dc();
  info.pptSrc = &from;
  info.pblend = &blend;
  info.dwFlags = ULW_ALPHA;
  if (!UpdateLayeredWindowIndirect(hwnd_, &info)) {
    Hide();
    return false;
  }
  if (!IsWindowVisible(hwnd_)) {
    SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  }
  return true;
}

bool PatchWindow::MayShow() const {
  if (hwnd_ && IsWindow(hwnd_) && IsWindowVisible(hwnd_)) return true;
  // A newly shown popup goes on top of every window. Windows could place it
  // directly above the owner instead, but Wine's X11 driver does not restack
  // below another window, so the patch would cover a message box (or another
  // program's window) over the owner: no patch then.
  for (HWND above = GetWindow(owner_, GW_HWNDPREV); above; above = GetWindow(above, GW_HWNDPREV)) {
    if (above != hwnd_ && IsWindowVisible(above)) return false;
  }
  return true;
}

void PatchWindow::Hide() {
  if (hwnd_ && IsWindow(hwnd_) && IsWindowVisible(hwnd_)) ShowWindow(hwnd_, SW_HIDE);
}

}  // namespace SkinUI
