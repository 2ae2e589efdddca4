#pragma once
// Where the changed pixels of a layered window go on screen. Under Wine any
// push of a layered window's frame costs about as much as its whole surface
// (a full copy in, a full copy out, a blend and a scan of every pixel for the
// window's shape), however small the change. A plain (not layered) popup laid
// exactly over the window, the patch, costs in proportion to the pixels
// drawn into it, about a fifth of the layered push for the same pixels. A
// plain window shows no alpha, so the patch may only lie over pixels that are
// fully opaque: there it shows exactly what the layered window would.
//
// So changes go to the patch while its box, grown to hold them, stays opaque
// (the body of a skinned window, where its animations run); changes that
// touch translucent pixels (rounded corners, shadows) and frames of the whole
// window go to the window, together with what the patch has shown since the
// window's last push wherever the patch is taken away: the window below then
// shows the same pixels. Portable; the host makes the pushes.
#include <cstdint>
#include <functional>
#include <span>

#include "ui/base/geometry.h"

namespace SkinUI {

class FramePatch {
 public:
  // Window pushes in a row that leave the patch alone before a change
  // elsewhere that cannot join it moves the patch there (the animation has
  // moved on).
  static constexpr int kIdleFramesBeforeMove = 5;

  // Whether every pixel of a client rectangle of the latest frame is fully
  // opaque.
  using OpaqueFn = std::function<bool(const Rect&)>;

  // Client rectangles; an empty one means no push there. The window's part
  // goes out first. Then, when `patch` is not empty, the patch lies over
  // `patch` (moved and resized to it if it lay elsewhere) and `patchPart` of
  // it is drawn; when the box moved or grew, `patchPart` is all of it. When
  // Box() is empty after the frame, the patch is taken off screen.
  struct Pushes {
    Rect window;
    Rect patch;
    Rect patchPart;
  };

  // The pushes for a frame of a window whose client area is `client`: the
  // frame's changed pixels inside Box() lie in `changedInPatch` (empty when
  // none did or there is no patch), every other changed pixel in `changed`
  // (which may reach into Box()). A frame whose changes are not known pixel
  // by pixel passes its whole dirty part as `changed` and the part of it
  // inside Box() as `changedInPatch`. `opaque` looks at the frame's pixels;
  // it is called only for rectangles that changed or that the box grows into.
  Pushes Route(const Rect& changed, const Rect& changedInPatch, Size client, const OpaqueFn& opaque);
  // The patch is taken off screen (the window moves, changes size or hides,
  // or a push failed): returns the part the window must still be pushed to
  // show the latest pixels, empty when it already does.
  Rect Retire();
  // Where the patch lies; empty when there is none.
  const Rect& Box() const { return box_; }

 private:
  // Whether `grown` (which holds box_, whose pixels are known to be opaque)
  // is opaque in what it adds to box_.
  bool OpaqueAround(const Rect& grown, const OpaqueFn& opaque) const;

  Rect box_;
  // The part of the window's pixels that is older than the patch's, inside box_.
  Rect stale_;
  int idle_ = 0;
};

// Whether every pixel of `rect` (clipped to `size`) in `pixels` (`size.cx` a
// row, top row first, alpha in the top byte) has an alpha of 255.
bool AllOpaque(std::span<const uint32_t> pixels, Size size, const Rect& rect);

}  // namespace SkinUI
