#include "ui/platform/dirty_rects.h"

#include <limits>

namespace SkinUI {
namespace {

int64_t Area(const Rect& r) { return r.IsEmpty() ? 0 : int64_t{r.Width()} * r.Height(); }

// Pixels the bounding box of `a` and `b` holds that neither does (negative
// when they overlap).
int64_t Waste(const Rect& a, const Rect& b) { return Area(Union(a, b)) - Area(a) - Area(b) + Area(a.Intersect(b)); }

}  // namespace

void DirtyRects::Add(const Rect& rect) {
  if (rect.IsEmpty()) return;
  Rect adding = rect;
  // Merging may bring the grown rectangle close to others: merge until none is.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < rects_.size(); ++i) {
      if (!rects_[i].Intersect(adding).IsEmpty() || Waste(rects_[i], adding) <= kMergeWaste) {
        adding = Union(rects_[i], adding);
        rects_.erase(rects_.begin() + static_cast<ptrdiff_t>(i));
        merged = true;
        break;
      }
    }
  }
  if (rects_.size() < kMaxRects) {
    rects_.push_back(adding);
    return;
  }
  size_t best = 0;
  int64_t least = std::numeric_limits<int64_t>::max();
  for (size_t i = 0; i < rects_.size(); ++i) {
    const int64_t waste = Waste(rects_[i], adding);
    if (waste < least) {
      least = waste;
      best = i;
    }
  }
  adding = Union(rects_[best], adding);
  rects_.erase(rects_.begin() + static_cast<ptrdiff_t>(best));
  Add(adding);
}

void DirtyRects::Add(const DirtyRects& other) {
  for (const Rect& r : other.rects_) Add(r);
}

Rect DirtyRects::Bounds() const {
  Rect bounds;
  for (const Rect& r : rects_) bounds = Union(bounds, r);
  return bounds;
}

DirtyRects DirtyRects::Clipped(const Rect& clip) const {
  DirtyRects inside;
  for (const Rect& r : rects_) inside.Add(r.Intersect(clip));
  return inside;
}

}  // namespace SkinUI
