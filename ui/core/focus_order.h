#pragma once
// The order in which the keyboard moves the focus through a window's
// controls: the markup's order (a container's children in order, depth
// first), taking only controls that can hold the focus now. UI thread only.
#include <vector>

namespace SkinUI {

class CControlUI;
class COptionUI;

// Every control under `root` (itself included) that is focusable, enabled and
// visible with all its parents, in markup order.
std::vector<CControlUI*> FocusOrder(CControlUI* root);

// The control Tab (`forward`) or Shift+Tab moves the focus to from `current`:
// the next (previous) one in `order`, wrapping at the ends; the first (last)
// one when `current` is not in the order. Null when the order is empty.
CControlUI* StepFocus(const std::vector<CControlUI*>& order, const CControlUI* current, bool forward);

// The option of `current`'s group that an arrow key moves the selection to:
// the next (previous) member, in markup order, that is enabled and visible,
// wrapping at the ends. Null when `current` has no group or no other member
// can take it.
COptionUI* StepInGroup(CControlUI* root, COptionUI* current, bool forward);

}  // namespace SkinUI
