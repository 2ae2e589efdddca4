/*
 * Turns the live control tree into the flat list a screen reader is given, then answers hit-test,
 * navigation and default-action questions by index into that list. Walk::Visit goes depth-first in
 * child order, and Describe picks a role for each visible control. A control without a role is
 * skipped, but its children are visited; one with a role becomes an item, and its children are not
 * visited. Names come from accname, otherwise from the text stripped of tags and outer whitespace.
 * An unnamed text field borrows the name of the static text listed just before it.
 */
#include "ui/core/accessible_tree.h"

#include <cstdlib>
#include <limits>
#include <string>

#include "ui/control/animation.h"
#include "ui/control/button.h"
#include "ui/control/html_text.h"
#include "ui/control/label.h"
#include "ui/control/progress.h"
#include "ui/control/rich_edit.h"
#include "ui/core/skin_manager.h"

namespace SkinUI {
namespace {

// Only space, tab, CR and LF are trimmed, from both ends; text made only of these becomes empty.
std::wstring Trimmed(std::wstring text) {
  const auto isSpace = [](wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; };
  while (!text.empty() && isSpace(text.back())) text.pop_back();
  size_t start = 0;
  while (start < text.size() && isSpace(text[start])) ++start;
  return text.substr(start);
}

// The text a reader hears: the label's text without its tags.
std::wstring PlainText(CControlUI& control) {
  // Tags are stripped only when the label shows tagged text; otherwise the text is read exactly as
  // stored.
  auto* label = ControlCast<CLabelUI>(&control);
  if (label && label->IsShowHtml()) return Trimmed(StripHtmlTags(control.GetText()));
  return Trimmed(control.GetText());
}

// A label's text as the name of the field after it: "安装目录：" names it "安装目录".
std::wstring WithoutClosingColon(std::wstring text) {
  while (!text.empty() && (text.back() == L'：' || text.back() == L':')) text.pop_back();
  // Any run of closing colons, full-width or ASCII, is removed before trimming, so "Folder:"
  // becomes "Folder".
  return Trimmed(std::move(text));
}

std::wstring Percentage(const CProgressUI& progress) {
  // The differences are taken in 64 bits so a wide range cannot overflow. With min 20, max 70 and
  // value 30, this gives 10 × 100 / 50 = 20%, and a range of 0 or less gives 0%.
  const int64_t range = static_cast<int64_t>(progress.GetMaxValue()) - progress.GetMinValue();
  const int64_t done = static_cast<int64_t>(progress.GetValue()) - progress.GetMinValue();
  // Digits widened by hand: the wide library formatter would bring the C
  // runtime's wide printf into the program for this one number.
  const std::string digits = std::to_string(range > 0 ? done * 100 / range : 0);
  // std::to_string yields only ASCII digits and a sign, so widening each char is exact.
  return std::wstring(digits.begin(), digits.end()) + L"%";
}

// The role and the role's part of the item; false for a control a reader
// does not need (a layout, a decoration, an empty label).
bool Describe(CControlUI& control, AccessibleItem& item) {
  // The default action's name, as the window's language says it.
  const auto said = [&control](std::wstring_view action) {
    // Without a manager, the action name is used as given.
    return std::wstring(control.GetManager() ? control.GetManager()->Translate(action) : action);
  };
  // The checks run in a fixed order and the first match wins, so a control that matches several
  // casts gets the earliest role; options, for instance, are tested before plain buttons.
  if (auto* edit = ControlCast<CRichEditUI>(&control)) {
    item.role = AccRole::kText;
    item.value = control.GetText();
    if (edit->IsReadOnly()) item.state |= kAccReadOnly;
    return true;
  }
  if (auto* option = ControlCast<COptionUI>(&control)) {
    // An option is a radio button only when it has a group and is not a check box. A check
    // button's action name depends on whether it is selected now.
    const bool radio = !option->GetGroup().empty() && !ControlCast<CCheckBoxUI>(&control);
    item.role = radio ? AccRole::kRadioButton : AccRole::kCheckButton;
    if (option->IsSelected()) item.state |= kAccChecked;
    item.defaultAction = said(radio ? L"选择" : (option->IsSelected() ? L"取消选中" : L"选中"));
    return true;
  }
  if (ControlCast<CButtonUI>(&control)) {
    item.role = AccRole::kPushButton;
    item.defaultAction = said(L"按下");
    return true;
  }
  if (auto* progress = ControlCast<CProgressUI>(&control)) {
    item.role = AccRole::kProgressBar;
    item.value = Percentage(*progress);
    item.state |= kAccReadOnly;
    return true;
  }
  // A text counts as a link only when it has at least one link; otherwise it falls through to the
  // label case.
  auto* text = ControlCast<CTextUI>(&control);
  if (text && text->GetLinkCount() > 0) {
    item.role = AccRole::kLink;
    item.state |= kAccLinked;
    item.defaultAction = said(L"跳转");
    return true;
  }
  // Sequence and GIF controls are kept out of the static-text case, so they reach the reader only
  // through an accname, as graphics.
  const bool animation = ControlCast<CSequenceUI>(&control) || ControlCast<CGifUI>(&control);
  if (!animation && ControlCast<CLabelUI>(&control) && !PlainText(control).empty()) {
    item.role = AccRole::kStaticText;
    item.state |= kAccReadOnly;
    return true;
  }
  // Any other control, containers included, is listed only when it has an accname; otherwise Visit
  // descends into its children.
  if (!control.GetAccessibleName().empty()) {
    item.role = AccRole::kGraphic;
    item.state |= kAccReadOnly;
    return true;
  }
  return false;
}

// focused says whether the window itself has the keyboard focus; client is the rectangle used for
// the offscreen test.
struct Walk {
  SkinManager& manager;
  bool focused;
  Rect client;
  std::vector<AccessibleItem> items;

  void Visit(CControlUI& control) {
    // A hidden control ends the walk for its whole subtree.
    if (!control.IsVisible()) return;
    AccessibleItem item;
    if (!Describe(control, item)) {
      for (int i = 0; i < control.GetChildCount(); ++i) Visit(*control.GetChildAt(i));
      return;
    }
    item.control = &control;
    item.rect = control.GetPos();
    item.description = control.GetAccessibleDescription();
    item.name = control.GetAccessibleName();
    // A text field never takes its own text as its name, since that text is already its value.
    if (item.name.empty() && item.role != AccRole::kText) item.name = PlainText(control);
    // The label must be the item directly before in list order. For example, "Folder:" right
    // before the read-only field names it "Folder", but a label with another item in between does
    // not.
    if (item.name.empty() && item.role == AccRole::kText && !items.empty() &&
        items.back().role == AccRole::kStaticText) {
      item.name = WithoutClosingColon(items.back().name);
    }
    if (!control.IsEnabled()) item.state |= kAccUnavailable;
    if (control.IsFocusable() && control.IsEnabled()) item.state |= kAccFocusable;
    // The focused state needs both the window's focus and the manager's focused control.
    if (focused && manager.GetFocus() == &control) item.state |= kAccFocused;
    // An item wholly outside the client rectangle, such as a button pushed below by a tall spacer,
    // is flagged invisible and offscreen but is still listed.
    if (item.rect.Intersect(client).IsEmpty()) item.state |= kAccInvisible | kAccOffscreen;
    items.push_back(std::move(item));
  }
};

Point Centre(const Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// How far `to` lies from `from` in direction `dir` (for the nearest), or
// nothing when it is not wholly on that side.
std::optional<int64_t> Distance(const Rect& from, const Rect& to, AccNavigation dir) {
  int64_t along = 0;
  switch (dir) {
    case AccNavigation::kUp: along = from.top - to.bottom; break;
    case AccNavigation::kDown: along = to.top - from.bottom; break;
    case AccNavigation::kLeft: along = from.left - to.right; break;
    case AccNavigation::kRight: along = to.left - from.right; break;
    default: return std::nullopt;
  }
  // along is the gap between the facing edges. A negative gap means the rectangles overlap on that
  // axis, so the target is rejected; touching rectangles (gap 0) count.
  if (along < 0) return std::nullopt;
  const Point a = Centre(from), b = Centre(to);
  const bool vertical = dir == AccNavigation::kUp || dir == AccNavigation::kDown;
  // The result is the squared distance built from the gap and the centre offset across the
  // direction, compared without a square root; for example, a gap of 10 and an offset of 20 give
  // 500.
  const int64_t across = std::llabs(vertical ? int64_t{b.x} - a.x : int64_t{b.y} - a.y);
  return along * along + across * across;
}

}  // namespace

std::vector<AccessibleItem> BuildAccessibleItems(SkinManager& manager, bool focused) {
  // Layout runs first so the rectangles are current.
  manager.UpdateLayout();
  Walk walk{manager, focused, manager.GetClientRect(), {}};
  // A manager without a root gives an empty list.
  if (CControlUI* root = manager.GetRoot()) walk.Visit(*root);
  return std::move(walk.items);
}

bool DoAccessibleDefaultAction(CControlUI& control) {
  // A control under a hidden ancestor does nothing. Texts are tried before buttons, and a text
  // follows only link 0.
  if (!control.IsVisibleInTree()) return false;
  if (auto* text = ControlCast<CTextUI>(&control)) return text->FollowLink(0);
  if (auto* button = ControlCast<CButtonUI>(&control)) return button->Activate();
  return false;
}

bool CanDoAccessibleDefaultAction(CControlUI& control) {
  if (!control.IsVisibleInTree() || !control.IsEnabled()) return false;
  // A text can act only when it has a link; any button can act when visible and enabled.
  if (auto* text = ControlCast<CTextUI>(&control)) return text->GetLinkCount() > 0;
  return ControlCast<CButtonUI>(&control) != nullptr;
}

std::optional<size_t> AccessibleHitTest(const std::vector<AccessibleItem>& items, Point pt) {
  // The search runs backwards so the last listed item wins where rectangles overlap.
  for (size_t i = items.size(); i-- > 0;) {
    if (items[i].rect.Contains(pt)) return i;
  }
  return std::nullopt;
}

std::optional<size_t> AccessibleNavigate(const std::vector<AccessibleItem>& items, std::optional<size_t> from,
                                         AccNavigation dir) {
  if (items.empty()) return std::nullopt;
  // From the window itself, only the first and last child are defined.
  if (!from) {
    if (dir == AccNavigation::kFirstChild) return 0;
    if (dir == AccNavigation::kLastChild) return items.size() - 1;
    return std::nullopt;
  }
  // An out-of-range starting index gives none rather than reading past the end.
  if (*from >= items.size()) return std::nullopt;
  // Next and previous follow list order and stop at the ends without wrapping.
  if (dir == AccNavigation::kNext) return *from + 1 < items.size() ? std::optional<size_t>(*from + 1) : std::nullopt;
  if (dir == AccNavigation::kPrevious) return *from > 0 ? std::optional<size_t>(*from - 1) : std::nullopt;
  std::optional<size_t> best;
  int64_t bestDistance = std::numeric_limits<int64_t>::max();
  for (size_t i = 0; i < items.size(); ++i) {
    if (i == *from) continue;
    const auto d = Distance(items[*from].rect, items[i].rect, dir);
    // The strict < keeps the earliest listed item on ties.
    if (d && *d < bestDistance) {
      bestDistance = *d;
      best = i;
    }
  }
  return best;
}

}  // namespace SkinUI
