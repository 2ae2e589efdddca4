#pragma once
// The patch of a layered window (ui/platform/frame_patch.h): a plain popup
// owned by the window and laid over an opaque part of its client area,
// showing the pixels of the window's back buffer there. It keeps what it was
// drawn, and repaints itself from the back buffer when uncovered. It never
// takes the focus or the mouse (it answers every hit test with
// HTTRANSPARENT, so clicks and the cursor go to the window below), has no
// taskbar button, is shown only while nothing else is above its owner (so it
// sits directly above the owner; the owner's later dialogs go above it) and
// is destroyed by the system with its owner. Owner's thread only.
#include "ui/base/geometry.h"
#include "ui/win/gdiplus_include.h"

namespace SkinUI {

class GdiplusCanvas;

class PatchWindow {
 public:
  // The popups' class, whose window procedure is the patch's own.
  static constexpr wchar_t kClassName[] = L"SkinUIFramePatch";
  // Registers the class for `instance`; false when the system refuses.
  static bool Register(HINSTANCE instance);

  // Nothing is created until the first Show.
  PatchWindow(HWND owner, HINSTANCE instance) : owner_(owner), instance_(instance) {}
  ~PatchWindow();
  PatchWindow(const PatchWindow&) = delete;
  PatchWindow& operator=(const PatchWindow&) = delete;

  // Whether Show may put the patch on screen: it is there already, or no
  // window is shown above the owner.
  bool MayShow() const;
  // Shows `box` (owner client coordinates) of `back` over the same place of
  // the owner: draws `part` of it, or all of it when the popup is moved,
  // resized or shown by this call. `back` must outlive the popup's showing
  // (until Hide or the next Show). False when the system refuses; the popup
  // is then hidden.
  bool Show(const GdiplusCanvas& back, const Rect& box, const Rect& part);
  void Hide();
  // The popup, null before the first Show.
  HWND Handle() const { return hwnd_; }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  // Copies `part` (owner client coordinates) of the back buffer to `dc`.
  void Draw(HDC dc, const Rect& part) const;

  HWND owner_;
  HINSTANCE instance_;
  HWND hwnd_ = nullptr;
  const GdiplusCanvas* back_ = nullptr;
  Rect box_;
};

}  // namespace SkinUI
