/*
 * Each manager serves one skinned window. It owns the control tree, an index of control names, the
 * controls' timers, the font and image caches, and the notifier and filter lists; MessageHandler
 * turns the host's messages into control events and notices. The tree works in tree units and the
 * window in device pixels, with m_scale converting between them; at a non-default DPI, painting
 * and font or image creation go through scaled wrappers. A shared registry lets the static
 * TranslateMessage hand a message to its window's pre-filters before dispatch. Init comes first,
 * AttachDialog installs a tree, and kMsgDestroy stops the timers and drops the tree and notifiers.
 */
#include "ui/core/skin_manager.h"

#include <algorithm>

#include "common/log/log.h"
#include "ui/control/button.h"
#include "ui/control/control.h"
#include "ui/core/accessible_tree.h"
#include "ui/core/accessible_window.h"
#include "ui/core/focus_order.h"
#include "ui/core/image_prefetch.h"
#include "ui/package/resource_package.h"
#include "ui/platform/image_header.h"
#include "ui/platform/scaled_renderer.h"

namespace SkinUI {
namespace {

// The managers of the thread's windows, for TranslateMessage.
std::vector<SkinManager*>& Managers() {
  // Built on first use, so it exists before the first manager's constructor registers in it.
  static std::vector<SkinManager*> managers;
  return managers;
}

// Native timer ids are taken modulo this count, so one window holds at most this many timer
// records, killed ones included.
constexpr size_t kNativeTimerIds = 255;

}  // namespace

// Registered from construction on, though ForWindow and TranslateMessage only match it once Init
// has given it a window handle.
SkinManager::SkinManager() {
  Managers().push_back(this);
}

// The tree goes first, while this manager is still registered and its maps are alive for the
// controls that reap themselves; only then does it leave the registry.
SkinManager::~SkinManager() {
  ReleaseRoot();
  auto& managers = Managers();
  managers.erase(std::remove(managers.begin(), managers.end(), this), managers.end());
}

// A linear search of the registry; null for a null handle or one no manager was initialised with.
SkinManager* SkinManager::ForWindow(WindowHandle hwnd) {
  if (!hwnd) return nullptr;
  for (SkinManager* manager : Managers())
    if (manager->m_hWnd == hwnd) return manager;
  return nullptr;
}

void SkinManager::Init(IWindowHost* host, WindowHandle hwnd) {
  m_pHost = host;
  m_hWnd = hwnd;
  // Without a host or window the manager works at the default DPI.
  SetDpi(host && hwnd ? host->GetDpi(hwnd) : DpiScale::kDefaultDpi);
}

void SkinManager::SetRenderer(IRenderer* renderer) {
  m_pRenderer = renderer;
  // Re-running SetDpi at the current DPI rebuilds the scaled wrapper around the new device
  // renderer, since its early return only holds while the wrapper wraps GetDeviceRenderer().
  SetDpi(m_scale.Dpi());
}

IRenderer* SkinManager::GetDeviceRenderer() const {
  // A renderer set with SetRenderer wins over the host's; null when there is neither.
  if (m_pRenderer) return m_pRenderer;
  return m_pHost ? &m_pHost->Renderer() : nullptr;
}

IRenderer* SkinManager::GetRenderer() const {
  // Fonts and images are created through this: the scaled wrapper at a non-default DPI, else the
  // device renderer.
  return m_pScaled ? m_pScaled.get() : GetDeviceRenderer();
}

void SkinManager::SetDpi(uint32_t dpi) {
  const DpiScale scale(dpi);
  IRenderer* device = GetDeviceRenderer();
  // Nothing to do when the scale is unchanged and either no wrapper exists or it already wraps the
  // current device; at the default DPI no wrapper is kept and GetRenderer falls through to the
  // device.
  if (scale == m_scale && (!m_pScaled || &m_pScaled->Device() == device)) return;
  m_scale = scale;
  m_pScaled.reset();
  // The wrapper is only built when there is a device to wrap.
  if (!scale.IsIdentity() && device) m_pScaled = std::make_unique<ScaledRenderer>(*device, scale);
  // Fonts and images were made for the old scale; text sizes in tree units
  // do not change with it, so the layout stays valid.
  for (FontEntry& entry : m_fonts) entry.font.reset();
  // Cached fonts and images are dropped, not rebuilt: GetFont, GetFontFor and GetImage recreate
  // them at the new scale on next use.
  m_builtinFont.font.reset();
  m_derivedFonts.clear();
  m_images.clear();
  // Each control hears of the change, depth first, before the window is marked for a new layout
  // and repaint.
  if (m_pRoot) NotifyDpiChanged(m_pRoot.get());
  NeedUpdate();
}

void SkinManager::NotifyDpiChanged(CControlUI* control) {
  control->DpiChanged();
  for (int i = 0; i < control->GetChildCount(); ++i) NotifyDpiChanged(control->GetChildAt(i));
}

// Inserts "2x" after the first directory: "img/a.png" becomes "img2x/a.png", and "skin\\x\\b.png"
// becomes "skin2x\\x\\b.png".
std::wstring SkinManager::HighResolutionPath(std::wstring_view path) {
  const size_t slash = path.find_first_of(L"\\/");
  // A bare file name, or a path that starts with a separator, has no directory to suffix, so there
  // is no high-resolution path.
  if (slash == std::wstring_view::npos || slash == 0) return {};
  std::wstring result(path.substr(0, slash));
  result += L"2x";
  result += path.substr(slash);
  return result;
}

bool SkinManager::AttachDialog(std::unique_ptr<CControlUI> root) {
  // Any previous tree is released first, even when the new root is null, which leaves the manager
  // with no tree.
  ReleaseRoot();
  if (!root) return false;
  m_pRoot = std::move(root);
  // Arms the single "windowinit" notice that the next Paint sends after laying the new tree out.
  m_bFirstLayout = true;
  InitControls(m_pRoot.get(), nullptr);
  NeedUpdate();
  return true;
}

void SkinManager::ReleaseRoot() {
  if (!m_pRoot) return;
  // Moved out before it is destroyed, so m_pRoot is already null while the controls reap
  // themselves.
  std::unique_ptr<CControlUI> root = std::move(m_pRoot);
  root.reset();  // each control reaps itself on the way out
  // Names and event pointers are cleared again once the tree is gone, whatever the reaping left.
  m_mapNames.clear();
  m_pFocus = m_pEventHover = m_pEventClick = nullptr;
}

void SkinManager::InitControls(CControlUI* control, CControlUI* parent) {
  if (!control) return;
  // Hands the subtree this manager and its parent, then indexes its names.
  control->SetManager(this, parent, true);
  RegisterNames(control);
}

void SkinManager::RegisterNames(CControlUI* control) {
  // Children are indexed before their parent and later entries overwrite earlier ones, so among
  // repeated names the last in this walk wins: a parent beats its own child of the same name, and
  // a later sibling beats an earlier one.
  for (int i = 0; i < control->GetChildCount(); ++i) RegisterNames(control->GetChildAt(i));
  if (!control->GetName().empty()) m_mapNames[control->GetName()] = control;
}

void SkinManager::ReapObjects(CControlUI* control) {
  if (!control) return;
  // Runs as a control goes: every pointer this manager holds to it is cleared so no later event,
  // timer or notice reaches it.
  if (m_pFocus == control) m_pFocus = nullptr;
  if (m_pEventHover == control) m_pEventHover = nullptr;
  if (m_pEventClick == control) m_pEventClick = nullptr;
  KillControlTimers(control);
  // The native timers are killed first; dropping the records then frees their native ids for
  // reuse.
  m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(),
                                [control](const TimerRecord& r) { return r.control == control; }),
                 m_timers.end());
  // Notices queued for later from this control go too, so DeliverDelayed never hands out this
  // sender.
  m_delayedNotify.erase(std::remove_if(m_delayedNotify.begin(), m_delayedNotify.end(),
                                       [control](const NotifyMsg& m) { return m.pSender == control; }),
                        m_delayedNotify.end());
  if (!control->GetName().empty()) {
    auto it = m_mapNames.find(control->GetName());
    // Removed only when the name still maps to this control; another control registered under the
    // same name keeps its entry.
    if (it != m_mapNames.end() && it->second == control) m_mapNames.erase(it);
  }
}

CControlUI* SkinManager::FindByName(std::wstring_view name) const {
  auto it = m_mapNames.find(std::wstring(name));
  return it == m_mapNames.end() ? nullptr : it->second;
}

CControlUI* SkinManager::FindControlAt(Point pt, bool mouseOnly) const {
  // Hit testing is left to the root, with `mouseOnly` passed through.
  return m_pRoot ? m_pRoot->FindControlAt(pt, mouseOnly) : nullptr;
}

void SkinManager::SendNotice(CControlUI* sender, std::wstring_view type, WParam wParam, LParam lParam, bool later) {
  NotifyMsg msg;
  msg.strType = type;
  msg.pSender = sender;
  msg.wParam = wParam;
  msg.lParam = lParam;
  // Timestamped from the host's tick count, or 0 without a host; the mouse point is the last one
  // seen, in tree units.
  msg.nTimestamp = m_pHost ? m_pHost->TickCount() : 0;
  msg.ptMouse = m_ptLastMousePos;
  // The sender's virtual window name is only looked up once virtual windows are in use.
  if (m_bUsedVirtualWnd && sender) msg.strVirtualWnd = sender->GetVirtualWnd();
  if (later) {
    m_delayedNotify.push_back(std::move(msg));
    if (!m_bDelayedPosted && m_pHost && m_hWnd) {
      // Only the first queued notice of a burst posts kMsgDelayedNotify; the flag keeps the post's
      // result, so if posting fails the next queued notice tries again.
      m_bDelayedPosted = m_pHost->Post(m_hWnd, kMsgDelayedNotify, 0, 0);
    }
    return;
  }
  // Sent at once: listeners and notifiers run before SendNotice returns.
  DeliverNotice(msg, true);
}

void SkinManager::DeliverNotice(NotifyMsg& msg, bool toListeners) {
  // The sender's own listeners hear first, then every registered notifier; with `toListeners`
  // false, or without a sender, only the notifiers hear it.
  if (toListeners && msg.pSender) {
    // Copy: a listener may add listeners.
    auto listeners = msg.pSender->OnNotify;
    for (auto& listener : listeners) listener(msg);
  }
  // By index: a notifier may register or remove notifiers while it runs.
  for (size_t i = 0; i < m_notifiers.size(); ++i) m_notifiers[i]->Notify(msg);
}

void SkinManager::DeliverDelayed() {
  // Cleared before delivering, so a notice queued by a handler posts a fresh message; that message
  // then finds the queue already emptied by this loop.
  m_bDelayedPosted = false;
  // Notices go out in queue order, each popped before its delivery so a handler can queue more.
  while (!m_delayedNotify.empty()) {
    NotifyMsg msg = std::move(m_delayedNotify.front());
    m_delayedNotify.pop_front();
    DeliverNotice(msg, true);
  }
}

bool SkinManager::AddNotifier(INotifyUI* notifier) {
  // Null and already registered notifiers are refused, so no notifier is listed twice.
  if (!notifier || std::find(m_notifiers.begin(), m_notifiers.end(), notifier) != m_notifiers.end()) return false;
  m_notifiers.push_back(notifier);
  return true;
}

bool SkinManager::RemoveNotifier(INotifyUI* notifier) {
  auto it = std::find(m_notifiers.begin(), m_notifiers.end(), notifier);
  if (it == m_notifiers.end()) return false;
  m_notifiers.erase(it);
  return true;
}

bool SkinManager::AddPreMessageFilter(IMessageFilterUI* filter) {
  // Same rules as AddNotifier: no null, no duplicates.
  if (!filter || std::find(m_preFilters.begin(), m_preFilters.end(), filter) != m_preFilters.end()) return false;
  m_preFilters.push_back(filter);
  return true;
}

bool SkinManager::RemovePreMessageFilter(IMessageFilterUI* filter) {
  auto it = std::find(m_preFilters.begin(), m_preFilters.end(), filter);
  if (it == m_preFilters.end()) return false;
  m_preFilters.erase(it);
  return true;
}

bool SkinManager::PreMessageHandler(const Message& msg, LResult& result) {
  // Filters are asked in the order they were added; the first that sets `handled` decides the
  // result and the rest are not asked.
  for (size_t i = 0; i < m_preFilters.size(); ++i) {
    bool handled = false;
    LResult r = m_preFilters[i]->MessageHandler(msg.message, msg.wParam, msg.lParam, handled);
    if (handled) {
      result = r;
      return true;
    }
  }
  return false;
}

bool SkinManager::TranslateMessage(const Message& msg) {
  if (!msg.hwnd) return false;
  auto managers = Managers();  // a filter may close a window and its manager
  for (SkinManager* manager : managers) {
    if (manager->m_hWnd != msg.hwnd) continue;
    // A manager that left the registry while an earlier manager's filters ran is skipped rather
    // than touched.
    if (std::find(Managers().begin(), Managers().end(), manager) == Managers().end()) continue;
    LResult result = 0;
    // A handled message stops here and is not dispatched; the filter's result is dropped.
    if (manager->PreMessageHandler(msg, result)) return true;
  }
  return false;
}

int SkinManager::MessageLoop(IWindowHost& host) {
  Message msg;
  while (host.GetMessage(msg)) {
    if (!TranslateMessage(msg)) host.DispatchMessage(msg);
  }
  // GetMessage returns false on the quit message, whose wParam carries the exit code.
  return static_cast<int>(msg.wParam);
}

size_t SkinManager::PumpPending(IWindowHost& host) {
  // Handles only what is queued now, without waiting, and returns how many messages it handled.
  size_t count = 0;
  Message msg;
  while (host.PeekMessage(msg)) {
    if (msg.message == kMsgQuit) {
      // The quit message is posted again and pumping stops, so an outer MessageLoop still sees it
      // and ends; it is not counted.
      host.PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (!TranslateMessage(msg)) host.DispatchMessage(msg);
    ++count;
  }
  return count;
}

bool SkinManager::SetControlTimer(CControlUI* control, uint32_t id, uint32_t ms) {
  // Ids are per control: the same `id` on two controls makes two records with different native
  // ids. Fails without a host or window.
  if (!control || !m_pHost || !m_hWnd) return false;
  for (TimerRecord& r : m_timers) {
    if (r.control == control && r.hwnd == m_hWnd && r.localId == id) {
      if (!r.killed) return false;  // a running timer keeps its period
      // A killed record is restarted under its old native id, with the new period.
      if (!m_pHost->SetTimer(m_hWnd, r.nativeId, ms)) return false;
      r.killed = false;
      return true;
    }
  }
  // Killed records keep their native id and count here, so once a window holds this many records,
  // new timers fail until controls are reaped.
  if (m_timers.size() >= kNativeTimerIds) return false;
  // The next native id after the counter that no record holds.
  uint32_t candidate = m_nTimerCounter;
  for (size_t tries = 0; tries < kNativeTimerIds; ++tries) {
    // Ids wrap modulo kNativeTimerIds: with the counter at 254 the first candidate is 0, then 1;
    // any id held by a record of this window is skipped.
    candidate = (candidate + 1) % kNativeTimerIds;
    bool taken = std::any_of(m_timers.begin(), m_timers.end(),
                             [&](const TimerRecord& r) { return r.hwnd == m_hWnd && r.nativeId == candidate; });
    if (!taken) break;
  }
  // The counter moves on even when the host refuses the timer, so the next search starts after
  // this candidate.
  m_nTimerCounter = candidate;
  if (!m_pHost->SetTimer(m_hWnd, candidate, ms)) return false;
  m_timers.push_back({control, id, m_hWnd, candidate, false});
  return true;
}

bool SkinManager::KillControlTimer(CControlUI* control, uint32_t id) {
  // Only this window's records match. The record is kept and marked killed, so a later
  // SetControlTimer revives it under the same native id; the result is true even when it was
  // killed already.
  for (TimerRecord& r : m_timers) {
    if (r.control == control && r.hwnd == m_hWnd && r.localId == id) {
      if (!r.killed && m_pHost) m_pHost->KillTimer(r.hwnd, r.nativeId);
      r.killed = true;
      return true;
    }
  }
  return false;
}

void SkinManager::KillControlTimers(CControlUI* control) {
  // Matches every record of the control, whatever its window.
  for (TimerRecord& r : m_timers) {
    if (r.control == control) {
      if (!r.killed && m_pHost) m_pHost->KillTimer(r.hwnd, r.nativeId);
      r.killed = true;
    }
  }
}

void SkinManager::KillAllControlTimers() {
  // Every record is marked killed but kept until its control is reaped.
  for (TimerRecord& r : m_timers) {
    if (!r.killed && m_pHost) m_pHost->KillTimer(r.hwnd, r.nativeId);
    r.killed = true;
  }
}

std::optional<uintptr_t> SkinManager::NativeTimerId(const CControlUI* control, uint32_t id) const {
  // The first record for the control and id, killed or not, from any window.
  for (const TimerRecord& r : m_timers) {
    if (r.control == control && r.localId == id) return r.nativeId;
  }
  return std::nullopt;
}

bool SkinManager::OnTimer(WParam nativeId) {
  for (const TimerRecord& r : m_timers) {
    // Only a live record of this window fires; the event carries the control's own id, not the
    // native one.
    if (r.hwnd == m_hWnd && r.nativeId == nativeId && !r.killed) {
      EventUI event;
      event.type = EventType::kTimer;
      event.pSender = r.control;
      event.wParam = r.localId;
      event.nTimestamp = m_pHost ? m_pHost->TickCount() : 0;
      event.ptMouse = m_ptLastMousePos;
      r.control->Event(event);
      return true;
    }
  }
  // False for an unknown or killed id, so the message is left unhandled.
  return false;
}

void SkinManager::SetFocus(CControlUI* control) {
  if (control == m_pFocus) return;
  // A control that cannot hold the focus now is refused and the focus stays where it was; null
  // clears the focus.
  if (control && (!control->IsFocusable() || !control->IsVisibleInTree() || !control->IsEnabled())) return;
  // The ring is invalidated around the old focus here and around the new one at the end, so both
  // places repaint.
  InvalidateFocusRing();
  CControlUI* old = m_pFocus;
  m_pFocus = control;
  if (old) SendEvent(old, EventType::kKillFocus, m_ptLastMousePos);
  // The kill-focus handler may have moved the focus elsewhere; the new control hears set-focus,
  // and the accessible window the change, only while it still holds the focus.
  if (control && m_pFocus == control) {
    SendEvent(control, EventType::kSetFocus, m_ptLastMousePos);
    AccessibleChanged(control, AccEvent::kFocus);
  }
  InvalidateFocusRing();
}

void SkinManager::SetKeyboardCues(bool on) {
  // Turning cues on or off repaints the ring's area, where PaintFocusRing then draws the ring or
  // leaves it out.
  if (on == m_bKeyboardCues) return;
  m_bKeyboardCues = on;
  InvalidateFocusRing();
}

void SkinManager::SetKeyboardFocus(CControlUI* control) {
  SetFocus(control);
  // Cues only come on when the focus really moved to `control`; a refused control leaves them as
  // they were.
  if (m_pFocus == control && control) SetKeyboardCues(true);
}

Rect SkinManager::FocusRingRect(const CControlUI& control) {
  // The control's rectangle grown on each side by the gap plus the ring's width, in tree units.
  const Rect& rc = control.GetPos();
  const int32_t out = kFocusRingGap + kFocusRingWidth;
  return {rc.left - out, rc.top - out, rc.right + out, rc.bottom + out};
}

void SkinManager::InvalidateFocusRing() {
  // A colour with a zero top byte draws no ring, so nothing is invalidated for it.
  if (m_pFocus && m_attrs.focusRingColor >> 24) Invalidate(FocusRingRect(*m_pFocus));
}

void SkinManager::PaintFocusRing(ICanvas& canvas) {
  // Drawn only while cues are on, for a focused control visible with all its parents, in a colour
  // whose top byte is not zero.
  if (!m_bKeyboardCues || !m_pFocus || !m_pFocus->IsVisibleInTree() || !(m_attrs.focusRingColor >> 24)) return;
  canvas.DrawBorder(FocusRingRect(*m_pFocus), kFocusRingWidth, m_attrs.focusRingColor);
}

// Tab and Shift+Tab walk the focus order; the arrow keys move the selection
// within the focused option's group. True when the key was used so.
bool SkinManager::OnKeyDown(uint32_t vk) {
  if (vk == kVkTab) {
    // A control that takes Tab itself gets it as a key event instead.
    if (m_pFocus && m_pFocus->WantsTab()) return false;
    // Shift sets the direction, read from the host when the key is handled.
    const bool back = m_pHost && m_pHost->IsKeyDown(kVkShift);
    // The order is rebuilt on each Tab, so controls hidden or disabled since are skipped; with an
    // empty order the focus stays.
    if (CControlUI* next = StepFocus(FocusOrder(m_pRoot.get()), m_pFocus, !back)) SetKeyboardFocus(next);
    // Tab is consumed even when nothing could take the focus.
    return true;
  }
  if (vk == kVkLeft || vk == kVkUp || vk == kVkRight || vk == kVkDown) {
    auto* option = ControlCast<COptionUI>(m_pFocus);
    // Right and Down step forward, Left and Up back; a focus that is not a grouped option yields
    // null, and the key then goes to the focused control.
    COptionUI* next = StepInGroup(m_pRoot.get(), option, vk == kVkRight || vk == kVkDown);
    if (!next) return false;
    SetKeyboardFocus(next);
    next->Activate();  // selected as a click selects it
    return true;
  }
  return false;
}

void SkinManager::AccessibleChanged(CControlUI* control, AccEvent event) {
  // Changes are only recorded while an accessible window exists.
  if (m_pAccessible) m_pAccessible->Changed(control, event);
}

void SkinManager::OnAccessibleAction(WParam control) {
  // Only compared until found in the live tree: it may have gone since.
  for (const AccessibleItem& item : BuildAccessibleItems(*this, false)) {
    if (reinterpret_cast<WParam>(item.control) == control) {
      DoAccessibleDefaultAction(*item.control);
      return;
    }
  }
}

void SkinManager::AddOptionGroup(const std::wstring& group, COptionUI* option) {
  // The map entry is made on first use, and a group holds each option once.
  auto& members = m_optionGroups[group];
  if (std::find(members.begin(), members.end(), option) == members.end()) members.push_back(option);
}

void SkinManager::RemoveOptionGroup(const std::wstring& group, COptionUI* option) {
  auto it = m_optionGroups.find(group);
  if (it == m_optionGroups.end()) return;
  auto& members = it->second;
  members.erase(std::remove(members.begin(), members.end(), option), members.end());
  // An emptied group is erased, so GetOptionGroup gives null for it rather than an empty list.
  if (members.empty()) m_optionGroups.erase(it);
}

const std::vector<COptionUI*>* SkinManager::GetOptionGroup(const std::wstring& group) const {
  auto it = m_optionGroups.find(group);
  return it == m_optionGroups.end() ? nullptr : &it->second;
}

int SkinManager::AddFont(const FontSpec& spec, bool isDefault) {
  // Fonts are indexed in the order added, and a later default replaces an earlier one; the font
  // itself is made on first GetFont.
  m_fonts.push_back({spec, nullptr});
  int index = static_cast<int>(m_fonts.size()) - 1;
  if (isDefault) m_nDefaultFont = index;
  return index;
}

const FontSpec& SkinManager::GetFontSpec(int index) const {
  // An index out of range falls back to the default font, and without a valid default to the
  // built-in spec.
  if (index >= 0 && index < GetFontCount()) return m_fonts[static_cast<size_t>(index)].spec;
  if (m_nDefaultFont >= 0 && m_nDefaultFont < GetFontCount()) return m_fonts[static_cast<size_t>(m_nDefaultFont)].spec;
  return m_builtinFont.spec;
}

IFont* SkinManager::GetFont(int index) {
  FontEntry* entry = &m_builtinFont;
  if (index >= 0 && index < GetFontCount()) entry = &m_fonts[static_cast<size_t>(index)];
  else if (m_nDefaultFont >= 0 && m_nDefaultFont < GetFontCount()) entry = &m_fonts[static_cast<size_t>(m_nDefaultFont)];
  // Made lazily through GetRenderer, so at a non-default DPI the font is created at the window's
  // scale; null while no renderer exists.
  if (!entry->font) {
    IRenderer* renderer = GetRenderer();
    if (!renderer) return nullptr;
    entry->font = renderer->CreateFont(entry->spec);
  }
  return entry->font.get();
}

IFont* SkinManager::GetFontFor(const FontSpec& spec) {
  // Registered fonts are searched first, then the derived ones; a font is only created for a spec
  // found in neither, and derived fonts are kept until the DPI changes.
  for (auto& entry : m_fonts) {
    if (entry.spec == spec) {
      if (!entry.font && GetRenderer()) entry.font = GetRenderer()->CreateFont(spec);
      return entry.font.get();
    }
  }
  for (auto& entry : m_derivedFonts) {
    if (entry.spec == spec) return entry.font.get();
  }
  IRenderer* renderer = GetRenderer();
  if (!renderer) return nullptr;
  m_derivedFonts.push_back({spec, renderer->CreateFont(spec)});
  return m_derivedFonts.back().font.get();
}

bool SkinManager::AddStyle(const std::wstring& name, const std::wstring& list) {
  // The first list given for a name stays; a second AddStyle for that name returns false.
  return m_styles.emplace(name, list).second;
}

const std::wstring* SkinManager::GetStyle(std::wstring_view name) const {
  auto it = m_styles.find(name);
  return it == m_styles.end() ? nullptr : &it->second;
}

void SkinManager::AddDefaultAttributeList(const std::wstring& className, const std::wstring& list) {
  // Unlike styles, a later list for the same class replaces the earlier one.
  m_defaults[className] = list;
}

const std::wstring* SkinManager::GetDefaultAttributeList(std::wstring_view className) const {
  auto it = m_defaults.find(className);
  return it == m_defaults.end() ? nullptr : &it->second;
}

std::wstring SkinManager::ImageKey(std::wstring_view path) {
  // Backslashes become slashes and only ASCII capitals are lowered: "IMG\\A.png" folds to
  // "img/a.png", and all other characters stay as they are.
  std::wstring key(path);
  for (wchar_t& c : key) {
    if (c == L'\\') c = L'/';
    else if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c + 32);
  }
  return key;
}

void SkinManager::AddImage(const std::wstring& name, const std::wstring& path) {
  // The alias is found by the folded name but keeps its path as given.
  m_imageAliases[ImageKey(name)] = path;
}

std::shared_ptr<IImage> SkinManager::GetImage(std::wstring_view path) {
  std::wstring key = ImageKey(path);
  auto cached = m_images.find(key);
  // A cached entry may be null, so a failed load is answered from the cache without loading again.
  if (cached != m_images.end()) return cached->second;
  std::wstring file(path);
  auto alias = m_imageAliases.find(key);
  // An alias redirects the load to its path, while the cache stays keyed by the name asked for.
  if (alias != m_imageAliases.end()) file = alias->second;
  std::shared_ptr<IImage> image = LoadImage(file);
  // Without a device renderer a failure is not cached, so the load is tried again once a renderer
  // exists.
  if (image || GetDeviceRenderer()) m_images.emplace(key, image);  // failures are remembered too
  return image;
}

std::shared_ptr<IImage> SkinManager::LoadImage(const std::wstring& file) {
  // At the default scale the 1x file is decoded and used as it is, with no ScaledImage around it.
  if (m_scale.IsIdentity()) return DecodeFile(file, false);
  // The 2x version where the skin has one of exactly twice the 1x image's
  // size (or the prefetch shrank it to the window's scale already), else the
  // 1x image, enlarged when drawn.
  const std::wstring sharp = HighResolutionPath(file);
  // The 2x file is decoded quietly, since a skin without one is normal and the 1x file is tried
  // next.
  if (!sharp.empty()) {
    if (auto image = DecodeFile(sharp, true)) {
      // kTwice, as for a 10x8 1x image with a 20x16 2x version, is brought to the window's scale;
      // kAtWindowScale is already the size the window draws and is only wrapped; kWrong falls
      // through to the 1x file.
      switch (SharpSize(*image, file)) {
        case SharpImage::kTwice:
          return AtWindowScale(std::move(image));
        case SharpImage::kAtWindowScale:
          return std::make_shared<ScaledImage>(std::move(image), m_scale);
        case SharpImage::kWrong:
          break;
      }
    }
  }
  auto image = DecodeFile(file, false);
  // A 1x file that fails to decode gives null, which GetImage caches like any failure when a
  // renderer exists.
  return image ? std::make_shared<ScaledImage>(std::move(image), DpiScale()) : nullptr;
}

SkinManager::SharpImage SkinManager::SharpSize(const IImage& sharp, const std::wstring& file) const {
  const auto bytes = ReadResourceFile(file);
  // The 1x file's header gives its size without decoding it.
  const auto header = bytes ? ReadImageHeader(*bytes) : std::nullopt;
  const Size size{sharp.Width(), sharp.Height()};
  // Without a 1x image to compare with, an even size will do.
  if (!header) return size.cx % 2 == 0 && size.cy % 2 == 0 ? SharpImage::kTwice : SharpImage::kWrong;
  const Size plain{header->width, header->height};
  if (size == Size{plain.cx * 2, plain.cy * 2}) return SharpImage::kTwice;
  // The 1x size converted to device pixels: the image is already at the window's scale and needs
  // no shrinking.
  if (size == m_scale.ToDevice(plain)) return SharpImage::kAtWindowScale;
  PLOG_WARNING << "2x image " << sharp.Name() << " is not twice the size of " << file << ": not used";
  return SharpImage::kWrong;
}

std::shared_ptr<IImage> SkinManager::AtWindowScale(std::shared_ptr<IImage> sharp) {
  const DpiScale twice(2 * DpiScale::kDefaultDpi);
  // Below twice the default DPI the 2x image holds more pixels than the window draws, so it is
  // shrunk once here: a 20x16 image is 10x8 in tree units, then converted to device pixels at the
  // window's scale.
  if (m_scale.Dpi() < twice.Dpi()) {
    const Size tree{sharp->Width() / 2, sharp->Height() / 2};
    if (auto shrunk = GetDeviceRenderer()->ShrinkImage(*sharp, m_scale.ToDevice(tree))) {
      return std::make_shared<ScaledImage>(std::move(shrunk), m_scale);
    }
  }
  // At or above twice the default DPI, or when shrinking fails, the 2x pixels are kept and tagged
  // with a 2x scale.
  return std::make_shared<ScaledImage>(std::move(sharp), twice);
}

std::shared_ptr<IImage> SkinManager::DecodeFile(const std::wstring& file, bool quiet) {
  // A prefetched image is taken first; Take hands each image out only once, and GetImage's cache
  // keeps it from then on.
  if (m_pPrefetch) {
    if (auto image = m_pPrefetch->Take(file)) return image;
  }
  IRenderer* renderer = GetDeviceRenderer();
  if (!renderer) return nullptr;
  auto bytes = ReadResourceFile(file);
  if (!bytes) {
    // `quiet` only silences the missing-file warning; a file that is there but cannot be decoded
    // is logged either way.
    if (!quiet) {
      PLOG_WARNING << "image not in the skin package: " << file;
    }
    return nullptr;
  }
  auto image = renderer->DecodeImage(*bytes, file);
  if (!image) {
    PLOG_WARNING << "image cannot be decoded: " << file;
  }
  return image;
}

std::vector<AnimationFrame> SkinManager::GetAnimation(std::wstring_view path) {
  // Animations are decoded on each call, are not cached and never come from the prefetch.
  IRenderer* renderer = GetDeviceRenderer();
  if (!renderer) return {};
  const auto decode = [renderer](const std::wstring& file) -> std::vector<AnimationFrame> {
    auto bytes = ReadResourceFile(file);
    return bytes ? renderer->DecodeAnimation(*bytes, file) : std::vector<AnimationFrame>{};
  };
  const std::wstring file(path);
  if (m_scale.IsIdentity()) return decode(file);
  // The 2x frames are only used when there is at least one, every frame was decoded and the first
  // is exactly twice the 1x file's size; otherwise the 1x frames are used.
  if (const std::wstring sharp = HighResolutionPath(file); !sharp.empty()) {
    std::vector<AnimationFrame> frames = decode(sharp);
    // The frames of an animation all have its size.
    const bool whole = !frames.empty() && frames.front().image &&
                       SharpSize(*frames.front().image, file) == SharpImage::kTwice &&
                       std::all_of(frames.begin(), frames.end(), [](const AnimationFrame& f) { return f.image; });
    if (whole) {
      for (AnimationFrame& frame : frames) frame.image = AtWindowScale(std::move(frame.image));
      return frames;
    }
  }
  // The 1x frames are wrapped at a default-constructed DpiScale, as LoadImage wraps a 1x image.
  return WrapScaledFrames(decode(file), DpiScale());
}

void SkinManager::SetInitSize(Size size) {
  m_attrs.initSize = size;
  // The window is only resized while no tree is attached; afterwards the size is just stored. The
  // size is in tree units and is converted to device pixels first.
  if (m_pHost && m_hWnd && !m_pRoot) {
    const Size device = m_scale.ToDevice(size);
    m_pHost->SetWindowPos(m_hWnd, 0, 0, device.cx, device.cy, kSwpNoZOrder | kSwpNoMove | kSwpNoActivate);
  }
}

void SkinManager::SetLayered(bool layered) {
  m_attrs.layered = layered;
  if (m_pHost && m_hWnd) {
    uint32_t ex = m_pHost->GetExStyle(m_hWnd);
    // Only the layered bit of the extended style changes; the other bits are kept.
    m_pHost->SetExStyle(m_hWnd, layered ? (ex | kWsExLayered) : (ex & ~kWsExLayered));
  }
}

Rect SkinManager::GetClientRect() const {
  if (m_pHost && m_hWnd) {
    const Rect device = m_pHost->GetClientRect(m_hWnd);
    // The host's client size in device pixels, converted to tree units, with the origin always at
    // 0,0; without a window the stored initial size is used.
    const Size size = m_scale.ToTree(Size{device.Width(), device.Height()});
    return {0, 0, size.cx, size.cy};
  }
  return {0, 0, m_attrs.initSize.cx, m_attrs.initSize.cy};
}

Point SkinManager::TreePoint(LParam lParam) const { return m_scale.ToTree(PointFromParam(lParam)); }

bool SkinManager::InCaption(Point pt) const {
  const Rect client = GetClientRect();
  const Rect& c = m_attrs.caption;
  // Caption left and right are insets from the client's sides, top and bottom plain rows: with a
  // caption of {0,0,0,30} in a 400-wide client, (10,5) is inside and (10,30) is not.
  return pt.x >= client.left + c.left && pt.x < client.right - c.right && pt.y >= c.top && pt.y < c.bottom;
}

void SkinManager::NeedUpdate() {
  // Marks the layout stale and invalidates the whole window; the layout itself waits for the next
  // paint.
  m_bUpdateNeeded = true;
  if (m_pHost && m_hWnd) m_pHost->Invalidate(m_hWnd, nullptr);
}

void SkinManager::UpdateLayout(bool force) {
  if (!m_pRoot || (!m_bUpdateNeeded && !force)) return;
  Rect client = GetClientRect();
  if (client.IsEmpty()) return;  // minimised: keep the last layout
  m_bUpdateNeeded = false;
  // The root gets the whole client area in tree units and lays its children out from there.
  m_pRoot->SetPos(client);
  // Laying out may mark itself stale again (auto sizes); one pass is enough.
  m_bUpdateNeeded = false;
}

void SkinManager::Invalidate(const Rect& rect) {
  if (!m_pHost || !m_hWnd) return;
  // A tree rectangle is converted to device pixels before invalidating; nothing happens without a
  // window.
  const Rect device = m_scale.ToDevice(rect);
  m_pHost->Invalidate(m_hWnd, &device);
}

void SkinManager::PaintTo(ICanvas& canvas, const Rect& dirty) {
  // Lays out first if needed, then draws into a canvas the caller owns.
  UpdateLayout();
  DrawTree(canvas, dirty);
}

void SkinManager::DrawTree(ICanvas& canvas, const Rect& dirty) {
  if (!m_scale.IsIdentity()) {
    ScaledCanvas tree(canvas, m_scale);
    // The dirty area comes in device pixels and is turned into the tree rectangle covering it, so
    // no partly covered tree pixel is skipped.
    if (m_pRoot) m_pRoot->DoPaint(tree, m_scale.ToTreeCovering(dirty));
    // Drawn after the tree, so the ring lies over the controls.
    PaintFocusRing(tree);
    return;
  }
  if (m_pRoot) m_pRoot->DoPaint(canvas, dirty);
  PaintFocusRing(canvas);
}

bool SkinManager::OnDpiChanged(WParam wParam, LParam lParam) {
  // The new DPI is in the low 16 bits of wParam; lParam, when not null, points at a suggested
  // window rectangle.
  SetDpi(static_cast<uint32_t>(wParam & 0xFFFF));
  const auto* suggested = reinterpret_cast<const Rect*>(lParam);
  if (m_pHost && m_hWnd && suggested) {
    m_pHost->SetWindowPos(m_hWnd, suggested->left, suggested->top, suggested->Width(), suggested->Height(),
                          kSwpNoZOrder | kSwpNoActivate);
  }
  // The layout is forced, since both the window's size and its scale changed.
  UpdateLayout(true);
  return true;
}

void SkinManager::Paint() {
  if (!m_pHost || !m_hWnd) return;
  UpdateLayout();
  // Sent once per attached tree, after its first layout and before its first drawing, to the
  // notifiers only.
  if (m_pRoot && m_bFirstLayout) {
    m_bFirstLayout = false;
    NotifyMsg msg;
    msg.strType = L"windowinit";
    msg.pSender = m_pRoot.get();
    msg.nTimestamp = m_pHost->TickCount();
    msg.ptMouse = m_ptLastMousePos;
    DeliverNotice(msg, false);
  }
  // The host owns the canvas and the dirty area; UpdateLayout already ran above, so DrawTree is
  // called rather than PaintTo.
  m_pHost->Paint(m_hWnd, [this](ICanvas& canvas, const Rect& dirty) { DrawTree(canvas, dirty); });
}

void SkinManager::SendEvent(CControlUI* control, EventType type, Point pt, WParam wParam, uint32_t key) {
  if (!control) return;
  EventUI event;
  event.type = type;
  event.pSender = control;
  event.ptMouse = pt;
  event.wParam = wParam;
  event.chKey = key;
  event.nTimestamp = m_pHost ? m_pHost->TickCount() : 0;
  control->Event(event);
}

void SkinManager::SetHot(CControlUI* control, Point pt) {
  if (control == m_pEventHover) return;
  CControlUI* old = m_pEventHover;
  m_pEventHover = control;
  if (old) SendEvent(old, EventType::kMouseLeave, pt);
  // The leave handler may change the hover again, so the enter event is only sent while `control`
  // is still hot.
  if (control && m_pEventHover == control) SendEvent(control, EventType::kMouseEnter, pt);
}

bool SkinManager::MessageHandler(MsgId msg, WParam wParam, LParam lParam, LResult& result) {
  result = 0;
  switch (msg) {
    // True means the message is fully handled here; false lets the caller go on handling it.
    case kMsgDelayedNotify:
      DeliverDelayed();
      return true;
    case kMsgPaint:
      Paint();
      return true;
    case kMsgEraseBkgnd:
      result = 1;
      return true;
    case kMsgSize:
      NeedUpdate();
      // The layout picks up the new size at the next paint; the message stays unhandled.
      return false;
    case kMsgTimer:
      return OnTimer(wParam);
    case kMsgDpiChanged:
      return OnDpiChanged(wParam, lParam);
    case kMsgMouseMove: {
      // Points are converted to tree units and remembered for events and notices that carry no
      // point.
      Point pt = TreePoint(lParam);
      m_ptLastMousePos = pt;
      CControlUI* hit = FindControlAt(pt);
      SetHot(hit, pt);
      // While a button is pressed, moves go to the pressed control even off it; otherwise they go
      // to the control under the mouse.
      if (m_pEventClick) SendEvent(m_pEventClick, EventType::kMouseMove, pt);
      else if (hit) SendEvent(hit, EventType::kMouseMove, pt);
      return false;
    }
    case kMsgSetCursor: {
      // The cursor is chosen here, not on mouse moves: the system puts the
      // class cursor back before each move unless this message is taken, so
      // a hand set on the move would flicker.
      if ((lParam & 0xFFFF) != kHtClient || !m_pHost) return false;
      // The cursor position comes from the host because this message carries none; the arrow is
      // set first so a control under it can replace it on kSetCursor.
      const Point pt = m_scale.ToTree(m_pHost->GetCursorPos(m_hWnd));
      m_pHost->SetCursor(CursorKind::kArrow);
      if (CControlUI* hit = FindControlAt(pt)) SendEvent(hit, EventType::kSetCursor, pt);
      result = 1;
      return true;
    }
    case kMsgMouseLeave:
      SetHot(nullptr, m_ptLastMousePos);
      return false;
    case kMsgLButtonDown:
    case kMsgLButtonDblClk: {
      Point pt = TreePoint(lParam);
      m_ptLastMousePos = pt;
      CControlUI* hit = FindControlAt(pt);
      if (!hit) return false;
      SetHot(hit, pt);
      // A mouse press hides the focus ring; only keyboard focus moves bring it back.
      SetKeyboardCues(false);
      // Only a focusable control takes the focus; pressing anything else leaves the focus where it
      // was.
      if (hit->IsFocusable()) SetFocus(hit);
      m_pEventClick = hit;
      // Capture makes the release come to this window even when it happens outside it.
      if (m_pHost && m_hWnd) m_pHost->SetCapture(m_hWnd);
      SendEvent(hit, msg == kMsgLButtonDown ? EventType::kButtonDown : EventType::kDblClick, pt);
      return false;
    }
    case kMsgLButtonUp: {
      Point pt = TreePoint(lParam);
      m_ptLastMousePos = pt;
      // The press is forgotten and capture released before the button-up is sent, so a handler
      // sees no press in progress.
      CControlUI* target = m_pEventClick;
      m_pEventClick = nullptr;
      if (m_pHost && m_pHost->GetCapture() == m_hWnd) m_pHost->ReleaseCapture();
      if (target) SendEvent(target, EventType::kButtonUp, pt);
      return false;
    }
    case kMsgKeyDown:
      if (OnKeyDown(static_cast<uint32_t>(wParam))) return true;
      // Keys OnKeyDown did not use go to the focused control with their key code; the point is the
      // last mouse position seen.
      if (m_pFocus) SendEvent(m_pFocus, EventType::kKeyDown, m_ptLastMousePos, 0, static_cast<uint32_t>(wParam));
      return false;
    case kMsgKillFocus:
      if (m_pEventClick) {
        // The window lost the focus mid-press: no click will follow.
        CControlUI* target = m_pEventClick;
        m_pEventClick = nullptr;
        // The button-up goes at (-1,-1), a point above and left of the client area.
        SendEvent(target, EventType::kButtonUp, {-1, -1});
      }
      return false;
    case kMsgAccessibleAction:
      // Taken even when the control has gone, in which case nothing happens.
      OnAccessibleAction(wParam);
      return true;
    case kMsgAccessibleEvents:
      if (m_pAccessible) m_pAccessible->SendEvents();
      return true;
    case kMsgDestroy:
      // Timers stop first, so none fires into the tree being released; returning false lets the
      // window's own destroy handling run too.
      KillAllControlTimers();
      ReleaseRoot();
      m_notifiers.clear();
      return false;
    default:
      return false;
  }
}

}  // namespace SkinUI
