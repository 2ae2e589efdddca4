#pragma once
// Where the changed pixels of a layered window go on screen. Under Wine any
// push of a layered window's frame costs about as much as its whole surface
// (a full copy in, a full copy out and a scan of every pixel for the window's
// shape), however small the change; a small layered popup laid exactly over
// the window, the patch, costs in proportion to its own size. So changes that
// stay inside one small box, such as an animated bar, go to the patch, and
// everything else goes to the window together with what the patch has shown
// since the window's last push: wherever the patch is taken away, the window
// below shows the same pixels. Portable; the host makes the pushes.
#include <cstdint>

#include "ui/base/geometry.h"

namespace SkinUI {

class FramePatch {
 public:
  // At most this share of the window's area goes to the patch.
  static constexpr int32_t kMaxShareDivisor = 16;
  // Window pushes in a row that leave the patch alone before a small change
  // elsewhere moves the patch there (the animation has moved on).
  static constexpr int kIdleFramesBeforeMove = 5;

  // Client rectangles; an empty one means no push there. The window's part
  // goes out first; the patch is then pushed whole over `patch`, moved and
  // resized to it if it lay elsewhere.
  struct Pushes {
    Rect window;
    Rect patch;
  };

  // The pushes for a frame of a window whose client area is `client`: the
  // frame's changed pixels inside Box() lie in `changedInPatch` (empty when
  // none did or there is no patch), every other changed pixel in `changed`
  // (which may reach into Box()). A frame whose changes are not known pixel
  // by pixel passes its whole dirty part as `changed` and the part of it
  // inside Box() as `changedInPatch`.
  Pushes Route(const Rect& changed, const Rect& changedInPatch, Size client);
  // The patch is taken off screen (the window moves, changes size or hides,
  // or a push failed): returns the part the window must still be pushed to
  // show the latest pixels, empty when it already does.
  Rect Retire();
  // Where the patch lies; empty when there is none.
  const Rect& Box() const { return box_; }

 private:
  Rect box_;
  // The part of the window's pixels that is older than the patch's, inside box_.
  Rect stale_;
  int idle_ = 0;
};

}  // namespace SkinUI
