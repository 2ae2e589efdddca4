/*
 * Narrows a repaint's dirty rectangle to the bounding box of pixels that differ from a stored copy
 * of the screen, then writes just that box into the copy. The first call, or one with a new size,
 * stores the whole frame and reports the whole clipped dirty part.
 */
#include "ui/platform/shown_frame.h"

#include <algorithm>
#include <cstring>

namespace SkinUI {
namespace {

bool RowDiffers(const uint32_t* a, const uint32_t* b, int32_t left, int32_t right) {
  return std::memcmp(a + left, b + left, static_cast<size_t>(right - left) * sizeof(uint32_t)) != 0;
}

}  // namespace

Rect ShownFrame::Update(std::span<const uint32_t> pixels, Size size, const Rect& dirty) {
  const Rect part = dirty.Intersect({0, 0, size.cx, size.cy});
  // Too few pixels gives an empty result rather than reading past them.
  if (part.IsEmpty() || pixels.size() < static_cast<size_t>(size.cx) * static_cast<size_t>(size.cy)) return {};
  const size_t stride = static_cast<size_t>(size.cx);
  if (!known_ || size != size_) {
    shown_.assign(pixels.begin(), pixels.begin() + static_cast<ptrdiff_t>(stride * size.cy));
    size_ = size;
    known_ = true;
    return part;
  }
  auto now = [&](int32_t y) { return pixels.data() + stride * y; };
  auto was = [&](int32_t y) { return shown_.data() + stride * y; };

  int32_t top = part.top;
  while (top < part.bottom && !RowDiffers(now(top), was(top), part.left, part.right)) ++top;
  // No row in the part differs, so nothing is reported.
  if (top == part.bottom) return {};
  int32_t bottom = part.bottom;
  while (bottom > top + 1 && !RowDiffers(now(bottom - 1), was(bottom - 1), part.left, part.right)) --bottom;
  // Starting inverted lets each row only widen the box: once left is 3, later rows scan only x <
  // 3.
  int32_t left = part.right, right = part.left;
  for (int32_t y = top; y < bottom; ++y) {
    const uint32_t* a = now(y);
    const uint32_t* b = was(y);
    int32_t x = part.left;
    while (x < left && a[x] == b[x]) ++x;
    left = std::min(left, x);
    int32_t r = part.right;
    while (r > right && a[r - 1] == b[r - 1]) --r;
    right = std::max(right, r);
  }
  const Rect changed{left, top, right, bottom};
  // Pixels outside the box already match, so copying only the box keeps the copy exact.
  for (int32_t y = top; y < bottom; ++y) {
    std::memcpy(was(y) + left, now(y) + left, static_cast<size_t>(right - left) * sizeof(uint32_t));
  }
  return changed;
}

}  // namespace SkinUI
