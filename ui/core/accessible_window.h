#pragma once
// AccessibleWindow: the accessible object of one window's client area, shared
// between the window and the platform object a screen reader holds (on
// Windows the IAccessible of ui/win/accessible_win.h). The window makes it
// when a reader first asks and disconnects it when the window goes; from then
// on it answers as a window that is gone (no children, nothing done), so a
// reader that keeps the object longer than the window does no harm. Children
// are numbered from 0 here (MSAA's child id 1 is index 0). UI thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/base/messages.h"
#include "ui/core/accessible_tree.h"

namespace SkinUI {

class AccessibleWindow {
 public:
  // `manager` stays valid until Disconnect.
  AccessibleWindow(SkinManager& manager, AccRole role, std::wstring name);
  AccessibleWindow(const AccessibleWindow&) = delete;
  AccessibleWindow& operator=(const AccessibleWindow&) = delete;

  // The window is going; every later call answers as for a window that is gone.
  void Disconnect() { m_pManager = nullptr; }
  bool IsConnected() const { return m_pManager != nullptr; }
  // The native window; null once disconnected.
  WindowHandle Handle() const;

  AccRole Role() const { return m_role; }
  // Empty: the platform names the client area after the window's title.
  const std::wstring& Name() const { return m_name; }
  // Focusable, focused while the window has the keyboard focus, invisible
  // while it is hidden; 0 once disconnected.
  uint32_t State() const;
  // The client area in client coordinates; empty once disconnected.
  Rect ClientRect() const;
  // The children now (BuildAccessibleItems); empty once disconnected.
  std::vector<AccessibleItem> Items() const;
  // Child `index`'s default action (DoAccessibleDefaultAction), done when the
  // window takes SkinManager::kMsgAccessibleAction from its queue: the reader
  // that asked gets its answer first, even when the action opens a modal
  // box. False when there is no such child or it cannot act now.
  bool DoDefaultAction(size_t index);
  // Gives child `index` the keyboard focus as Tab does, and the window the
  // native focus; false when the child cannot take it.
  bool Focus(size_t index);

 private:
  bool WindowFocused() const;

  SkinManager* m_pManager;
  AccRole m_role;
  std::wstring m_name;
};

}  // namespace SkinUI
