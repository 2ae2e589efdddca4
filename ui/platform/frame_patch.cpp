#include "ui/platform/frame_patch.h"

namespace SkinUI {
namespace {

int64_t Area(const Rect& r) { return r.IsEmpty() ? 0 : int64_t{r.Width()} * r.Height(); }

}  // namespace

FramePatch::Pushes FramePatch::Route(const Rect& changed, const Rect& changedInPatch, Size client) {
  if (changed.IsEmpty() && changedInPatch.IsEmpty()) return {};
  const int64_t limit = int64_t{client.cx} * client.cy / kMaxShareDivisor;
  const bool smallChange = Area(changed) <= limit;
  if (box_.IsEmpty()) {
    if (!smallChange) return {changed, {}};
    box_ = stale_ = changed;
    idle_ = 0;
    return {{}, box_};
  }
  const Rect grown = Union(box_, changed);
  if (Area(grown) <= limit) {
    box_ = grown;
    stale_ = Union(stale_, Union(changed, changedInPatch));
    idle_ = 0;
    return {{}, box_};
  }
  if (changedInPatch.IsEmpty() && smallChange && idle_ >= kIdleFramesBeforeMove) {
    // The window catches up where the patch was; the patch moves on.
    const Pushes pushes{stale_, changed};
    box_ = stale_ = changed;
    idle_ = 0;
    return pushes;
  }
  // A large change: the window takes it, and the patch, if its own pixels
  // changed too, stays above with the latest of them. The window lags only
  // where the patch covers it.
  const bool touched = !changedInPatch.IsEmpty();
  const Pushes pushes{changed, touched ? box_ : Rect{}};
  stale_ = Union(changed, box_) == changed ? Rect{} : Union(stale_, changedInPatch);
  idle_ = touched ? 0 : idle_ + 1;
  return pushes;
}

Rect FramePatch::Retire() {
  const Rect stale = stale_;
  box_ = stale_ = {};
  idle_ = 0;
  return stale;
}

}  // namespace SkinUI
