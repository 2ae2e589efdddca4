#include "ui/platform/frame_patch.h"

namespace SkinUI {
namespace {

bool Covers(const Rect& outer, const Rect& inner) { return Union(outer, inner) == outer; }

}  // namespace

FramePatch::Pushes FramePatch::Route(const Rect& changed, const Rect& changedInPatch, Size client,
                                     const OpaqueFn& opaque) {
  if (changed.IsEmpty() && changedInPatch.IsEmpty()) return {};
  // A frame of the whole window (its first one, a full repaint) is the
  // window's own, and leaves it with the latest pixels everywhere: the patch,
  // if any, goes.
  if (Covers(changed, {0, 0, client.cx, client.cy})) {
    Retire();
    return {changed, {}, {}};
  }
  if (box_.IsEmpty()) {
    if (changed.IsEmpty() || !opaque(changed)) return {changed, {}, {}};
    box_ = stale_ = changed;
    idle_ = 0;
    return {{}, box_, box_};
  }
  // The patch's pixels were opaque; those that changed must still be, or it
  // can no longer show them and the window takes its place.
  if (!changedInPatch.IsEmpty() && !opaque(changedInPatch)) {
    const Rect stale = Retire();
    return {Union(Union(changed, changedInPatch), stale), {}, {}};
  }
  const Rect grown = Union(box_, changed);
  if (OpaqueAround(grown, opaque)) {
    const bool moved = grown != box_;
    box_ = grown;
    stale_ = Union(stale_, Union(changed, changedInPatch));
    idle_ = 0;
    return {{}, box_, moved ? box_ : Union(changed, changedInPatch)};
  }
  if (changedInPatch.IsEmpty() && idle_ >= kIdleFramesBeforeMove && opaque(changed)) {
    // The window catches up where the patch was; the patch moves on.
    const Pushes pushes{stale_, changed, changed};
    box_ = stale_ = changed;
    idle_ = 0;
    return pushes;
  }
  // The window takes the change, and the patch, if its own pixels changed
  // too, stays above with the latest of them. The window lags only where
  // the patch covers it.
  const bool touched = !changedInPatch.IsEmpty();
  const Pushes pushes{changed, touched ? box_ : Rect{}, changedInPatch};
  stale_ = Covers(changed, box_) ? Rect{} : Union(stale_, changedInPatch);
  idle_ = touched ? 0 : idle_ + 1;
  return pushes;
}

bool FramePatch::OpaqueAround(const Rect& grown, const OpaqueFn& opaque) const {
  // The strips of `grown` above, below, left and right of box_.
  const Rect strips[] = {
      {grown.left, grown.top, grown.right, box_.top},
      {grown.left, box_.bottom, grown.right, grown.bottom},
      {grown.left, box_.top, box_.left, box_.bottom},
      {box_.right, box_.top, grown.right, box_.bottom},
  };
  for (const Rect& strip : strips) {
    if (!strip.IsEmpty() && !opaque(strip)) return false;
  }
  return true;
}

Rect FramePatch::Retire() {
  const Rect stale = stale_;
  box_ = stale_ = {};
  idle_ = 0;
  return stale;
}

bool AllOpaque(std::span<const uint32_t> pixels, Size size, const Rect& rect) {
  const Rect part = rect.Intersect({0, 0, size.cx, size.cy});
  if (pixels.size() < static_cast<size_t>(size.cx) * static_cast<size_t>(size.cy)) return false;
  for (int32_t y = part.top; y < part.bottom; ++y) {
    const uint32_t* row = pixels.data() + static_cast<size_t>(y) * size.cx;
    // A whole row folded with AND, which the compiler vectorises: opaque
    // when every pixel's top byte is 0xFF.
    uint32_t all = 0xFFFFFFFFu;
    for (int32_t x = part.left; x < part.right; ++x) all &= row[x];
    if ((all >> 24) != 0xFFu) return false;
  }
  return true;
}

}  // namespace SkinUI
