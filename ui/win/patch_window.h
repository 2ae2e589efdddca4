#pragma once
// The patch of a layered window (ui/platform/frame_patch.h): a layered popup
// owned by the window and laid over part of its client area, showing the
// pixels of the window's back buffer there. It never takes the focus or the
// mouse (clicks fall through to the window), has no taskbar button, is shown
// only while nothing else is above its owner (so it sits directly above the
// owner; the owner's later dialogs go above it) and is destroyed by the
// system with its owner. Owner's thread only.
#include "ui/base/geometry.h"
#include "ui/win/gdiplus_include.h"

namespace SkinUI {

class GdiplusCanvas;

class PatchWindow {
 public:
  // Nothing is created until the first Show; `instance` and `className` name
  // a registered class whose procedure is the default one.
  PatchWindow(HWND owner, HINSTANCE instance, const wchar_t* className)
      : owner_(owner), instance_(instance), className_(className) {}
  ~PatchWindow();
  PatchWindow(const PatchWindow&) = delete;
  PatchWindow& operator=(const PatchWindow&) = delete;

  // Whether Show may put the patch on screen: it is there already, or no
  // window is shown above the owner.
  bool MayShow() const;
  // Puts `box` (owner client coordinates) of `back` on screen over the same
  // place of the owner, moving and resizing the popup to it. False when the
  // system refuses; the popup is then hidden.
  bool Show(const GdiplusCanvas& back, const Rect& box);
  void Hide();
  // The popup, null before the first Show.
  HWND Handle() const { return hwnd_; }

 private:
  HWND owner_;
  HINSTANCE instance_;
  const wchar_t* className_;
  HWND hwnd_ = nullptr;
};

}  // namespace SkinUI
