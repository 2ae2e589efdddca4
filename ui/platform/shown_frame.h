#pragma once
// A copy of the pixels a window shows on screen, so a repaint that changed
// no pixel is never pushed to the screen again: after a paint the host asks
// which part of the dirty rectangle really differs from what is shown, pushes
// only that part and keeps the new pixels. Pushing a layered window's frame
// costs about as much however small the part (a whole-window copy under
// Wine), so skipping unchanged frames is what saves the time. Portable.
#include <cstdint>
#include <span>
#include <vector>

#include "ui/base/geometry.h"

namespace SkinUI {

class ShownFrame {
 public:
  // The part of `dirty` (clipped to `size`) where `pixels` (`size.cx` a row,
  // top row first) differ from what is shown: its bounding rectangle, empty
  // when nothing changed. Takes the new pixels of that part as shown. After a
  // change of size or Forget every pixel counts as changed.
  Rect Update(std::span<const uint32_t> pixels, Size size, const Rect& dirty);
  // The screen's content is unknown (a failed push): the next Update reports
  // its whole dirty rectangle.
  void Forget() { known_ = false; }
  // Whether Update compares frames of `size` with what is shown, rather than
  // reporting the whole dirty rectangle.
  bool Knows(Size size) const { return known_ && size == size_; }

 private:
  std::vector<uint32_t> shown_;
  Size size_;
  bool known_ = false;
};

}  // namespace SkinUI
