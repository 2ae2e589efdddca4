#pragma once
// The parts of a window waiting to be repainted: a few rectangles rather than
// one bounding box, so two changes far apart (a picture and a bar below it)
// do not repaint everything between them. Rectangles that overlap, touch or
// lie so close that their bounding box adds little merge into it. Portable.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ui/base/geometry.h"

namespace SkinUI {

class DirtyRects {
 public:
  // At most this many rectangles are kept; one more merges with the one it
  // grows least.
  static constexpr size_t kMaxRects = 4;
  // Two rectangles merge when they overlap, or when their bounding box holds
  // at most this many pixels that neither holds.
  static constexpr int64_t kMergeWaste = 4096;

  void Add(const Rect& rect);
  void Add(const DirtyRects& other);
  void Clear() { rects_.clear(); }
  bool IsEmpty() const { return rects_.empty(); }
  // The rectangles, each non-empty, none overlapping another.
  const std::vector<Rect>& Rects() const { return rects_; }
  Rect Bounds() const;
  // The rectangles inside `clip`.
  DirtyRects Clipped(const Rect& clip) const;

 private:
  std::vector<Rect> rects_;
};

}  // namespace SkinUI
