#pragma once
// AccessibleWindow: the accessible object of one window's client area, shared
// between the window and the platform object a screen reader holds (on
// Windows the IAccessible of ui/win/accessible_win.h). The window makes it
// when a reader first asks and disconnects it when the window goes; from then
// on it answers as a window that is gone (no children, nothing done), so a
// reader that keeps the object longer than the window does no harm. Children
// are numbered from 0 here (MSAA's child id 1 is index 0). While connected it
// is the manager's accessible window: the changes it is told of go to the
// host's NotifyAccessibleEvent together, once the window takes
// SkinManager::kMsgAccessibleEvents, so a burst of changes (a page change)
// is told once and never from the middle of a change. UI thread only.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ui/base/messages.h"
#include "ui/core/accessible_tree.h"

namespace SkinUI {

class AccessibleWindow {
 public:
  // `manager` stays valid until Disconnect.
  AccessibleWindow(SkinManager& manager, AccRole role, std::wstring name);
  ~AccessibleWindow();
  AccessibleWindow(const AccessibleWindow&) = delete;
  AccessibleWindow& operator=(const AccessibleWindow&) = delete;

  // The window is going; every later call answers as for a window that is gone.
  void Disconnect();
  bool IsConnected() const { return m_pManager != nullptr; }
  // The native window; null once disconnected.
  WindowHandle Handle() const;

  AccRole Role() const { return m_role; }
  // Empty: the platform names the client area after the window's title.
  const std::wstring& Name() const { return m_name; }
  // Focusable, focused while the window has the keyboard focus, invisible
  // while it is hidden; 0 once disconnected.
  uint32_t State() const;
  // The client area in the window's client pixels (at its DPI); empty once
  // disconnected.
  Rect ClientRect() const;
  // The children now (BuildAccessibleItems), their rectangles in client
  // pixels; empty once disconnected.
  std::vector<AccessibleItem> Items() const;
  // Child `index`'s default action (DoAccessibleDefaultAction), done when the
  // window takes SkinManager::kMsgAccessibleAction from its queue: the reader
  // that asked gets its answer first, even when the action opens a modal
  // box. False when there is no such child or it cannot act now.
  bool DoDefaultAction(size_t index);
  // Gives child `index` the keyboard focus as Tab does, and the window the
  // native focus; false when the child cannot take it.
  bool Focus(size_t index);

  // Events. Changed gathers a change (posting the message for the first of
  // a burst); SendEvents tells the host of the gathered ones: one
  // EVENT_OBJECT_REORDER for the client area when anything was shown or
  // hidden, then each change of a control that is still a child, once,
  // with its child id (the focus only while the window has the focus).
  void Changed(CControlUI* control, AccEvent event);
  void SendEvents();

 private:
  bool WindowFocused() const;

  SkinManager* m_pManager;
  AccRole m_role;
  std::wstring m_name;
  // Only compared with the live children when sent: a control may go first.
  std::vector<std::pair<const CControlUI*, AccEvent>> m_changes;
  bool m_bEventsPosted = false;
};

}  // namespace SkinUI
