/*
 * Represents one SkinManager's window to a screen reader. The object registers itself with the
 * manager on construction and unregisters in Disconnect or the destructor. Changes reported
 * through Changed are queued without duplicates and flushed by one posted kMsgAccessibleEvents
 * message; SendEvents then rebuilds the item list and reports each change by child index. Item
 * rectangles and ClientRect are given in device pixels through the manager's scale. Default
 * actions are posted to run later, while Focus moves the keyboard focus at once.
 */
#include "ui/core/accessible_window.h"

#include <algorithm>

#include "ui/control/control.h"
#include "ui/core/skin_manager.h"

namespace SkinUI {

AccessibleWindow::AccessibleWindow(SkinManager& manager, AccRole role, std::wstring name)
    : m_pManager(&manager), m_role(role), m_name(std::move(name)) {
  manager.SetAccessibleWindow(this);
}

AccessibleWindow::~AccessibleWindow() { Disconnect(); }

void AccessibleWindow::Disconnect() {
  // After Disconnect, queries return empty results and Changed ignores reports.
  if (m_pManager) m_pManager->SetAccessibleWindow(nullptr);
  m_pManager = nullptr;
  m_changes.clear();
}

void AccessibleWindow::Changed(CControlUI* control, AccEvent event) {
  if (!m_pManager) return;
  // Reorder entries drop their control, so any number of reorders collapse into one; other events
  // are kept once per control and event.
  const std::pair<const CControlUI*, AccEvent> change{event == AccEvent::kReorder ? nullptr : control, event};
  if (std::find(m_changes.begin(), m_changes.end(), change) == m_changes.end()) m_changes.push_back(change);
  IWindowHost* host = m_pManager->GetHost();
  // At most one flush message is outstanding. If Post fails, the flag stays false and the next
  // change tries again.
  if (m_bEventsPosted || !host || !m_pManager->GetPaintWindow()) return;
  m_bEventsPosted = host->Post(m_pManager->GetPaintWindow(), SkinManager::kMsgAccessibleEvents, 0, 0);
}

void AccessibleWindow::SendEvents() {
  // The flag is cleared and the queue taken first, so changes reported while events are being sent
  // start a new flush.
  m_bEventsPosted = false;
  IWindowHost* host = m_pManager ? m_pManager->GetHost() : nullptr;
  const std::vector<std::pair<const CControlUI*, AccEvent>> changes = std::exchange(m_changes, {});
  // Without a host or a window, the taken changes are dropped.
  if (!host || !m_pManager->GetPaintWindow()) return;
  WindowHandle hwnd = m_pManager->GetPaintWindow();
  const std::vector<AccessibleItem> items = Items();
  const bool focused = WindowFocused();
  // Reorders are reported first, against child 0, the window itself.
  for (const auto& [control, event] : changes) {
    if (event == AccEvent::kReorder) host->NotifyAccessibleEvent(hwnd, static_cast<uint32_t>(event), 0);
  }
  for (const auto& [control, event] : changes) {
    // Focus events are withheld while the window lacks focus, and a control no longer in the list
    // gets no event.
    if (event == AccEvent::kReorder || (event == AccEvent::kFocus && !focused)) continue;
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i].control == control) {
        // Child ids are 1-based: list index 0 is reported as child 1.
        host->NotifyAccessibleEvent(hwnd, static_cast<uint32_t>(event), static_cast<int32_t>(i + 1));
        break;
      }
    }
  }
}

WindowHandle AccessibleWindow::Handle() const { return m_pManager ? m_pManager->GetPaintWindow() : nullptr; }

bool AccessibleWindow::WindowFocused() const {
  IWindowHost* host = m_pManager ? m_pManager->GetHost() : nullptr;
  return host && m_pManager->GetPaintWindow() && host->GetFocus() == m_pManager->GetPaintWindow();
}

uint32_t AccessibleWindow::State() const {
  if (!m_pManager) return 0;
  uint32_t state = kAccFocusable;
  if (WindowFocused()) state |= kAccFocused;
  IWindowHost* host = m_pManager->GetHost();
  // The window is marked invisible only when a host confirms it is hidden.
  if (host && m_pManager->GetPaintWindow() && !host->IsWindowVisible(m_pManager->GetPaintWindow())) {
    state |= kAccInvisible;
  }
  return state;
}

Rect AccessibleWindow::ClientRect() const {
  return m_pManager ? m_pManager->GetScale().ToDevice(m_pManager->GetClientRect()) : Rect{};
}

std::vector<AccessibleItem> AccessibleWindow::Items() const {
  if (!m_pManager) return {};
  std::vector<AccessibleItem> items = BuildAccessibleItems(*m_pManager, WindowFocused());
  // The walk and its offscreen test work in client units, so conversion to device pixels happens
  // afterwards.
  for (AccessibleItem& item : items) item.rect = m_pManager->GetScale().ToDevice(item.rect);
  return items;
}

bool AccessibleWindow::DoDefaultAction(size_t index) {
  std::vector<AccessibleItem> items = Items();
  // The list is rebuilt so the index refers to the current tree. The control pointer travels in
  // wParam of a posted message, so the action runs later from the message loop.
  if (index >= items.size() || !CanDoAccessibleDefaultAction(*items[index].control)) return false;
  IWindowHost* host = m_pManager->GetHost();
  return host && host->Post(m_pManager->GetPaintWindow(), SkinManager::kMsgAccessibleAction,
                            reinterpret_cast<WParam>(items[index].control), 0);
}

bool AccessibleWindow::Focus(size_t index) {
  std::vector<AccessibleItem> items = Items();
  if (index >= items.size() || !(items[index].state & kAccFocusable)) return false;
  IWindowHost* host = m_pManager->GetHost();
  if (host && m_pManager->GetPaintWindow()) host->SetFocus(m_pManager->GetPaintWindow());
  m_pManager->SetKeyboardFocus(items[index].control);
  // Success means the manager's focus is now that control, not merely that the request was made.
  return m_pManager->GetFocus() == items[index].control;
}

}  // namespace SkinUI
