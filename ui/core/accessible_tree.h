#pragma once
// What a screen reader is told of a window's controls: the flat list of the
// visible controls that mean something to a reader, in markup order, each with
// the role, name, value, state and place that Microsoft Active Accessibility
// describes. The list is made afresh from the live tree at each request (a
// page holds a few dozen controls), so it never goes stale. UI thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/base/geometry.h"

namespace SkinUI {

class CControlUI;
class SkinManager;

// The numbers are MSAA's ROLE_SYSTEM_* values (oleacc.h), so the Windows
// bridge hands them on unchanged.
enum class AccRole : uint32_t {
  kClient = 0x0A,       // ROLE_SYSTEM_CLIENT: the window's client area
  kDialog = 0x12,       // ROLE_SYSTEM_DIALOG: the message box
  kLink = 0x1E,         // ROLE_SYSTEM_LINK: a text with a link
  kGraphic = 0x28,      // ROLE_SYSTEM_GRAPHIC: an image with an "accname"
  kStaticText = 0x29,   // ROLE_SYSTEM_STATICTEXT
  kText = 0x2A,         // ROLE_SYSTEM_TEXT: the text field
  kPushButton = 0x2B,   // ROLE_SYSTEM_PUSHBUTTON
  kCheckButton = 0x2C,  // ROLE_SYSTEM_CHECKBUTTON
  kRadioButton = 0x2D,  // ROLE_SYSTEM_RADIOBUTTON: an option of a group
  kProgressBar = 0x30,  // ROLE_SYSTEM_PROGRESSBAR
};

// State bits: MSAA's STATE_SYSTEM_* values.
enum AccState : uint32_t {
  kAccUnavailable = 0x1,
  kAccFocused = 0x4,
  kAccChecked = 0x10,
  kAccReadOnly = 0x40,
  kAccInvisible = 0x8000,
  kAccOffscreen = 0x10000,
  kAccFocusable = 0x100000,
  kAccLinked = 0x400000,
};

// Directions of accNavigate: MSAA's NAVDIR_* values.
enum class AccNavigation : int32_t {
  kUp = 1,
  kDown = 2,
  kLeft = 3,
  kRight = 4,
  kNext = 5,
  kPrevious = 6,
  kFirstChild = 7,
  kLastChild = 8,
};

// What a reader is told of as it happens: MSAA's EVENT_OBJECT_* numbers.
enum class AccEvent : uint32_t {
  kReorder = 0x8004,      // EVENT_OBJECT_REORDER: the children changed (a page, a panel)
  kFocus = 0x8005,        // EVENT_OBJECT_FOCUS
  kStateChange = 0x800A,  // EVENT_OBJECT_STATECHANGE: checked, unavailable
  kNameChange = 0x800C,   // EVENT_OBJECT_NAMECHANGE: a text changed
  kValueChange = 0x800E,  // EVENT_OBJECT_VALUECHANGE: a progress bar, the text field
};

// One child of the window as a reader sees it. `control` is valid until the
// tree next changes (use it at once).
struct AccessibleItem {
  CControlUI* control = nullptr;
  AccRole role = AccRole::kStaticText;
  std::wstring name;
  std::wstring value;        // the progress bar's "N%", the text field's text
  std::wstring description;  // "accdesc"
  std::wstring defaultAction;  // empty when the control has none
  uint32_t state = 0;        // AccState bits
  Rect rect;                 // client coordinates
};

// The readable controls under the manager's root, laid out first. `focused`:
// the window has the keyboard focus (only then is the focused control
// STATE_SYSTEM_FOCUSED). Which controls and what they say:
//  - a button: push button; an option of a group: radio button; a check box
//    or an option without a group: check button (checked when selected);
//  - a label with text: static text (read-only); a text with a link: link;
//  - a text field: editable text, its text as value, named by the static
//    text before it (without a closing colon) when it has no "accname";
//  - a progress bar: its percentage as value;
//  - any other control only with an "accname": graphic.
// Containers give only their children; a hidden control hides its subtree.
// The name is the "accname", else the text without its tags.
std::vector<AccessibleItem> BuildAccessibleItems(SkinManager& manager, bool focused);

// Does what Space on the focused control does (the same notifications as a
// click): a button, option or check box activates, a text follows its first
// link. False when the control cannot act now (hidden, disabled, no action).
bool DoAccessibleDefaultAction(CControlUI& control);
// Whether DoAccessibleDefaultAction would act now.
bool CanDoAccessibleDefaultAction(CControlUI& control);

// The child under a client point: the last one in the list whose rectangle
// holds it (the one drawn on top), or none.
std::optional<size_t> AccessibleHitTest(const std::vector<AccessibleItem>& items, Point pt);

// The child reached from child `from` (none: the window itself) in
// direction `dir`: the next or previous in the list, the first or last child
// (from the window only), or the nearest child wholly above, below, left or
// right of `from`. None when there is no such child.
std::optional<size_t> AccessibleNavigate(const std::vector<AccessibleItem>& items, std::optional<size_t> from,
                                         AccNavigation dir);

}  // namespace SkinUI
