#include "ui/win/patch_window.h"

#include "ui/win/gdiplus_canvas.h"

namespace SkinUI {

bool PatchWindow::Register(HINSTANCE instance) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = Proc;
  wc.hInstance = instance;
  wc.lpszClassName = kClassName;
  // No background brush: the popup is always drawn whole from the back
  // buffer, and an erase would flash before it.
  return RegisterClassExW(&wc) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

PatchWindow::~PatchWindow() {
  // Usually gone already: the system destroys owned windows before their owner.
  if (hwnd_ && IsWindow(hwnd_) && GetWindow(hwnd_, GW_OWNER) == owner_) {
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
}

LRESULT CALLBACK PatchWindow::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCHITTEST:
      return HTTRANSPARENT;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      HDC dc = BeginPaint(hwnd, &ps);
      auto* self = reinterpret_cast<const PatchWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
      if (dc && self && self->back_) {
        const Rect& box = self->box_;
        const RECT& r = ps.rcPaint;
        self->Draw(dc, Rect{r.left, r.top, r.right, r.bottom}.Offset(box.left, box.top).Intersect(box));
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

void PatchWindow::Draw(HDC dc, const Rect& part) const {
  if (part.IsEmpty()) return;
  BitBlt(dc, part.left - box_.left, part.top - box_.top, part.Width(), part.Height(), back_->Dc(), part.left,
         part.top, SRCCOPY);
}

bool PatchWindow::Show(const GdiplusCanvas& back, const Rect& box, const Rect& part) {
  if (!hwnd_ || !IsWindow(hwnd_)) {
    hwnd_ = CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, kClassName, L"", WS_POPUP, 0, 0, 0, 0, owner_,
                            nullptr, instance_, nullptr);
    if (!hwnd_) return false;
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    box_ = {};
  }
  back_ = &back;
  const bool visible = IsWindowVisible(hwnd_);
  const bool placed = visible && box == box_;
  if (!placed) {
    POINT at{box.left, box.top};
    // Put on top only as it is shown (MayShow has found nothing above the
    // owner then); moved while shown, it keeps its place below any window
    // opened over it since.
    const UINT zorder = visible ? SWP_NOZORDER : SWP_SHOWWINDOW;
    if (!ClientToScreen(owner_, &at) ||
        !SetWindowPos(hwnd_, HWND_TOP, at.x, at.y, box.Width(), box.Height(),
                      SWP_NOACTIVATE | SWP_NOCOPYBITS | zorder)) {
      Hide();
      return false;
    }
    box_ = box;
  }
  HDC dc = GetDC(hwnd_);
  if (!dc) {
    Hide();
    return false;
  }
  Draw(dc, placed ? part.Intersect(box) : box);
  ReleaseDC(hwnd_, dc);
  // What was just drawn needs no WM_PAINT; a part uncovered since keeps its own.
  if (!placed) ValidateRect(hwnd_, nullptr);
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
  back_ = nullptr;
  box_ = {};
}

}  // namespace SkinUI
