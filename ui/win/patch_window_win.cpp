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
    // Directly above the owner: under whatever the owner has above it (its
    // message boxes), which a plain show would cover.
    HWND above = GetWindow(owner_, GW_HWNDPREV);
    const UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW;
    SetWindowPos(hwnd_, above == hwnd_ ? nullptr : (above ? above : HWND_TOP), 0, 0, 0, 0,
                 above == hwnd_ ? flags | SWP_NOZORDER : flags);
  }
  return true;
}

void PatchWindow::Hide() {
  if (hwnd_ && IsWindow(hwnd_) && IsWindowVisible(hwnd_)) ShowWindow(hwnd_, SW_HIDE);
}

}  // namespace SkinUI
