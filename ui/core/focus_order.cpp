/*
 * Builds the keyboard's focus order with a depth-first walk of the control tree, in child order,
 * and steps through such an order. FocusOrder's result feeds StepFocus for Tab. It also feeds
 * StepInGroup, which keeps only the members of the current option's group and reuses StepFocus, so
 * the arrow keys skip exactly what Tab skips.
 */
#include "ui/core/focus_order.h"

#include <algorithm>

#include "ui/control/button.h"
#include "ui/control/control.h"

namespace SkinUI {
namespace {

bool CanTakeFocus(const CControlUI* control) {
  return control->IsFocusable() && control->IsEnabled() && control->IsVisibleInTree();
}

void Collect(CControlUI* control, std::vector<CControlUI*>& out) {
  if (!control->IsVisible()) return;  // nothing inside a hidden container can be focused
  // Pre-order: a container that can take the focus comes before its own children.
  if (CanTakeFocus(control)) out.push_back(control);
  for (int i = 0; i < control->GetChildCount(); ++i) Collect(control->GetChildAt(i), out);
}

}  // namespace

std::vector<CControlUI*> FocusOrder(CControlUI* root) {
  std::vector<CControlUI*> order;
  if (root) Collect(root, order);
  return order;
}

CControlUI* StepFocus(const std::vector<CControlUI*>& order, const CControlUI* current, bool forward) {
  if (order.empty()) return nullptr;
  const auto at = std::find(order.begin(), order.end(), current);
  // A null current, or one that can no longer take the focus, starts at the matching end of the
  // order.
  if (at == order.end()) return forward ? order.front() : order.back();
  const size_t index = static_cast<size_t>(at - order.begin());
  const size_t n = order.size();
  // Adding n before subtracting keeps the unsigned index from wrapping below zero: backward from
  // index 0 of 6 gives (0+6-1)%6 = 5, the last.
  return order[forward ? (index + 1) % n : (index + n - 1) % n];
}

COptionUI* StepInGroup(CControlUI* root, COptionUI* current, bool forward) {
  if (!current || current->GetGroup().empty()) return nullptr;
  std::vector<COptionUI*> members;
  for (CControlUI* control : FocusOrder(root)) {
    auto* option = ControlCast<COptionUI>(control);
    if (option && (option == current || option->GetGroup() == current->GetGroup())) members.push_back(option);
  }
  // With fewer than two members there is nothing to move to.
  if (members.size() < 2) return nullptr;
  std::vector<CControlUI*> order(members.begin(), members.end());
  return static_cast<COptionUI*>(StepFocus(order, current, forward));
}

}  // namespace SkinUI
