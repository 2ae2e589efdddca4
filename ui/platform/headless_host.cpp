/*
 * Stands in for the native window system without a display. Windows live in a map keyed by
 * counter-made handles, with a posted-message queue each, timers, and shared focus, capture and
 * cursor state. TakeMessage serves posted messages in global posting order, then a pending quit,
 * then one paint, then one due timer. GetMessage either jumps a virtual clock to the next timer or
 * waits on a condition variable. Paint records the draw calls, and for layered windows it counts a
 * present only when the pixels differ from the parts remembered as shown. lock_ guards map
 * insertions and removals, the queues, the quit flag and the cursor, which Post touches from any
 * thread.
 */
#include "ui/platform/headless_host.h"

#include <algorithm>
#include <chrono>

#include "common/log/log.h"

namespace SkinUI {
namespace {

// The kinds of change carried in kMsgSize's wParam.
constexpr WParam kSizeRestored = 0;
constexpr WParam kSizeMinimized = 1;
constexpr WParam kSizeMaximized = 2;

// Key messages from kMsgKeyDown and mouse messages from kMsgMouseMove, each up to a fixed upper
// bound; TakeMessage drops these for disabled windows.
bool IsInputMessage(MsgId msg) {
  return (msg >= kMsgKeyDown && msg <= 0x0109) || (msg >= kMsgMouseMove && msg <= 0x020E);
}

// Real milliseconds, used for the real clock and always for idle timing, even under the virtual
// clock.
uint64_t SteadyMs() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}


// The calls of `records` that draw inside `area`, their clip narrowed to it.
std::vector<DrawRecord> RecordsIn(const std::vector<DrawRecord>& records, const Rect& area) {
  // A record is kept only if its clip, narrowed to `area`, still overlaps its rectangle. Because
  // the copies carry the narrowed clip, two lists compare equal with == only on what they draw
  // inside `area`.
  std::vector<DrawRecord> inside;
  for (const DrawRecord& r : records) {
    const Rect clip = r.clip.Intersect(area);
    if (clip.IsEmpty() || r.rect.Intersect(clip).IsEmpty()) continue;
    inside.push_back(r);
    inside.back().clip = clip;
  }
  return inside;
}

// `from` without `cut` when that leaves a rectangle (empty when `cut` covers
// it); otherwise `from` itself, so older parts are still compared there.
Rect Subtract(const Rect& from, const Rect& cut) {
  // For example, from {0,0,10,10} with cut {0,0,10,4} spans the full width at the top and leaves
  // {0,4,10,10}. A cut of {0,3,10,5} would leave two bands, which is not a rectangle, so `from` is
  // returned whole.
  const Rect overlap = from.Intersect(cut);
  if (overlap.IsEmpty()) return from;
  if (overlap == from) return {};
  if (overlap.left == from.left && overlap.right == from.right) {
    if (overlap.top == from.top) return {from.left, overlap.bottom, from.right, from.bottom};
    if (overlap.bottom == from.bottom) return {from.left, from.top, from.right, overlap.top};
  }
  if (overlap.top == from.top && overlap.bottom == from.bottom) {
    if (overlap.left == from.left) return {overlap.right, from.top, from.right, from.bottom};
    if (overlap.right == from.right) return {from.left, from.top, overlap.left, from.bottom};
  }
  return from;
}

// Most parts a window's screen remembers; older ones are dropped, which only
// makes more paints count as changed.
constexpr size_t kShownPartLimit = 64;

}  // namespace

// Under the virtual clock GetMessage gives up after 30 s of real time with nothing pending and no
// timer; 0 means no such limit. realStart_ makes the real Now() start at zero.
HeadlessHost::HeadlessHost(Clock clock) : clock_(clock), realStart_(SteadyMs()) {
  idleTimeoutMs_ = clock == Clock::kVirtual ? 30000 : 0;
}

HeadlessHost::~HeadlessHost() {
  // Windows still alive go the way DestroyWindow takes them, so their owners
  // see their final messages.
  while (!windows_.empty()) {
    // Each round destroys a live unowned window, the last such in map order, whose owned windows
    // go first; otherwise the first entry. The loop stops when a destroy is refused, since
    // retrying would repeat forever.
    WindowHandle h = nullptr;
    for (auto& [handle, w] : windows_) {
      if (!w->destroying && !w->owner) h = handle;
    }
    if (!h) h = windows_.begin()->first;
    if (!DestroyNativeWindow(h)) break;
  }
}

HeadlessHost::Window* HeadlessHost::Find(WindowHandle hwnd) {
  auto it = windows_.find(hwnd);
  return it == windows_.end() ? nullptr : it->second.get();
}

const HeadlessHost::Window* HeadlessHost::Find(WindowHandle hwnd) const {
  auto it = windows_.find(hwnd);
  return it == windows_.end() ? nullptr : it->second.get();
}

// Virtual time moves only through AdvanceClock and GetMessage's jumps to timers; real time counts
// from construction.
uint64_t HeadlessHost::Now() const { return clock_ == Clock::kVirtual ? virtualNow_ : SteadyMs() - realStart_; }

// Only the name is recorded, once; registering again still succeeds.
bool HeadlessHost::RegisterWindowClass(const WindowClassInfo& info) {
  if (std::find(classes_.begin(), classes_.end(), info.name) == classes_.end()) classes_.push_back(info.name);
  return true;
}

WindowHandle HeadlessHost::CreateNativeWindow(const WindowCreateInfo& info, IWindowProc* proc) {
  // Creation fails without a proc, for an unregistered class, or for an owner the host does not
  // know.
  if (!proc || std::find(classes_.begin(), classes_.end(), info.className) == classes_.end()) return nullptr;
  if (info.owner && !Find(info.owner)) return nullptr;
  auto window = std::make_unique<Window>();
  window->proc = proc;
  window->className = info.className;
  window->title = info.title;
  // Visibility lives in `visible`, not in the style, so the window starts hidden and the
  // ShowWindow call below sends the show messages; GetStyle adds the bit back.
  window->style = info.style & ~kWsVisible;
  window->exStyle = info.exStyle;
  window->rect = info.rect;
  window->owner = info.owner;
  window->dpi = dpi_;
  // Handles are counter values stepped by 0x10 for each window.
  WindowHandle hwnd = reinterpret_cast<WindowHandle>(nextHandle_);
  nextHandle_ += 0x10;
  {
    // Both entries are made under the lock because Post looks them up from other threads. The
    // empty queue lets messages be posted during kMsgCreate.
    std::lock_guard<std::mutex> hold(lock_);
    windows_[hwnd] = std::move(window);
    queues_[hwnd];
  }
  Send(hwnd, kMsgNcCreate, 0, 0);
  // A handler returning -1 refuses creation: the window goes through full destruction and the
  // caller gets null.
  if (Send(hwnd, kMsgCreate, 0, 0) == -1) {
    DestroyNativeWindow(hwnd);
    return nullptr;
  }
  // The create handlers may have destroyed the window themselves.
  if (!Find(hwnd)) return nullptr;  // destroyed during its creation
  Window& w = *Find(hwnd);
  // Creation ends, like a native one, with the initial size and position, and then a show if
  // kWsVisible was asked for.
  Send(hwnd, kMsgSize, kSizeRestored, MakePointParam(w.rect.Width(), w.rect.Height()));
  Send(hwnd, kMsgMove, 0, MakePointParam(w.rect.left, w.rect.top));
  if (info.style & kWsVisible) ShowWindow(hwnd, kSwShow);
  return hwnd;
}

bool HeadlessHost::DestroyNativeWindow(WindowHandle hwnd) {
  Window* w = Find(hwnd);
  // The flag is set first, so re-entrant destroys return false, and Post, paints and timers skip
  // the window while its final messages run.
  if (!w || w->destroying) return false;
  {
    std::lock_guard<std::mutex> hold(lock_);  // Post reads the flag on other threads
    w->destroying = true;
  }
  // Owned windows go first.
  for (;;) {
    // The map is scanned again after each destroy, since destroying changes it.
    WindowHandle owned = nullptr;
    for (auto& [handle, other] : windows_) {
      if (other->owner == hwnd && !other->destroying) owned = handle;
    }
    if (!owned) break;
    DestroyNativeWindow(owned);
  }
  if (capture_ == hwnd) ReleaseCapture();
  w = Find(hwnd);
  if (w && w->visible) {
    w->visible = false;
    Send(hwnd, kMsgShowWindow, 0, 0);
  }
  w = Find(hwnd);
  WindowHandle owner = w ? w->owner : nullptr;
  // Focus passes to the owner only if the owner is alive and not itself being destroyed. focus_ is
  // cleared before kMsgKillFocus, whose wParam names the next focus.
  if (focus_ == hwnd) {
    WindowHandle next = (owner && Find(owner) && !Find(owner)->destroying) ? owner : nullptr;
    focus_ = nullptr;
    Send(hwnd, kMsgKillFocus, reinterpret_cast<WParam>(next), 0);
    if (next) SetFocus(next);
  }
  Send(hwnd, kMsgDestroy, 0, 0);
  {
    std::lock_guard<std::mutex> hold(lock_);
    // The queue goes before kMsgNcDestroy, so pending posted messages are dropped and Post finds
    // nothing to add to.
    queues_.erase(hwnd);
  }
  if (Window* still = Find(hwnd)) still->timers.clear();
  Send(hwnd, kMsgNcDestroy, 0, 0);
  // `gone` keeps the Window alive past the lock, so it is freed only after the lock is released.
  std::unique_ptr<Window> gone;
  {
    std::lock_guard<std::mutex> hold(lock_);
    auto it = windows_.find(hwnd);
    if (it != windows_.end()) {
      gone = std::move(it->second);
      windows_.erase(it);
    }
  }
  return true;
}

// Locked, unlike Find, so it can be called from other threads.
bool HeadlessHost::IsWindow(WindowHandle hwnd) const {
  std::lock_guard<std::mutex> hold(lock_);
  return Find(hwnd) != nullptr;
}

WindowHandle HeadlessHost::GetOwner(WindowHandle hwnd) const {
  const Window* w = Find(hwnd);
  return w ? w->owner : nullptr;
}

// Each message gets a global sequence number, so TakeMessage delivers across windows in posting
// order. The current cursor is stamped on, and the notify wakes a waiting GetMessage.
bool HeadlessHost::Post(WindowHandle hwnd, MsgId msg, WParam wParam, LParam lParam) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    auto queue = queues_.find(hwnd);
    const Window* w = Find(hwnd);
    if (queue == queues_.end() || !w || w->destroying) return false;
    Queued q;
    q.seq = nextSeq_++;
    q.msg.hwnd = hwnd;
    q.msg.message = msg;
    q.msg.wParam = wParam;
    q.msg.lParam = lParam;
    q.msg.pt = cursorScreen_;
    queue->second.push_back(q);
  }
  posted_.notify_all();
  return true;
}

// Synchronous: the proc runs at once, bypassing the queue; unknown windows give 0.
LResult HeadlessHost::Send(WindowHandle hwnd, MsgId msg, WParam wParam, LParam lParam) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  return w->proc->WindowProc(hwnd, msg, wParam, lParam);
}

// Minimal default handling: close destroys the window; the system commands map to ShowWindow, and
// a move only counts a start for MoveStarts. A caption button-down starts a move, and a system
// key-down of F4 with bit 29 of lParam set closes.
LResult HeadlessHost::DefaultProc(WindowHandle hwnd, MsgId msg, WParam wParam, LParam lParam) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  switch (msg) {
    case kMsgClose:
      DestroyNativeWindow(hwnd);
      return 0;
    case kMsgSysCommand:
      // The low four bits are masked off before matching the system command.
      switch (wParam & 0xFFF0) {
        case kScClose:
          Send(hwnd, kMsgClose, 0, 0);
          return 0;
        case kScMinimize:
          ShowWindow(hwnd, kSwMinimize);
          return 0;
        case kScMaximize:
          ShowWindow(hwnd, kSwMaximize);
          return 0;
        case kScRestore:
          ShowWindow(hwnd, kSwRestore);
          return 0;
        case kScMove:
          ++w->moveStarts;
          return 0;
        default:
          return 0;
      }
    case kMsgNcLButtonDown:
      if (static_cast<int32_t>(wParam) == kHtCaption) Send(hwnd, kMsgSysCommand, static_cast<WParam>(kScMove) | static_cast<WParam>(kHtCaption), lParam);
      return 0;
    case kMsgSysKeyDown:
      if (wParam == kVkF4 && (lParam & (1 << 29))) Send(hwnd, kMsgSysCommand, kScClose, 0);
      return 0;
    case kMsgNcHitTest:
      return kHtClient;
    case kMsgNcActivate:
      return 1;
    case kMsgPaint:
      // A paint handled here with no drawing clears the pending paint rectangle, so it is not
      // carried into the next Paint.
      w->paintRect = {};
      return 0;
    default:
      return 0;
  }
}

// The first dirty, visible, non-minimized window in map order gets one paint. Its dirty rectangle
// moves to paintRect, which Paint later joins with anything invalidated since.
bool HeadlessHost::TakePaint(Message& msg) {
  for (auto& [handle, w] : windows_) {
    if (w->dirty && w->visible && !w->iconic && !w->destroying) {
      w->dirty = false;
      w->paintRect = w->dirtyRect;
      w->dirtyRect = {};
      msg = Message{};
      msg.hwnd = handle;
      msg.message = kMsgPaint;
      msg.time = static_cast<uint32_t>(Now());
      return true;
    }
  }
  return false;
}

// Of the due timers, the one with the earliest due time wins; on a tie the first one found is
// kept.
bool HeadlessHost::TakeTimer(Message& msg) {
  const uint64_t now = Now();
  Window* best = nullptr;
  WindowHandle bestHandle = nullptr;
  uintptr_t bestId = 0;
  uint64_t bestDue = UINT64_MAX;
  for (auto& [handle, w] : windows_) {
    if (w->destroying) continue;
    for (auto& [id, t] : w->timers) {
      if (t.due <= now && t.due < bestDue) {
        best = w.get();
        bestHandle = handle;
        bestId = id;
        bestDue = t.due;
      }
    }
  }
  if (!best) return false;
  Timer& t = best->timers[bestId];
  // Rescheduling from now rather than from the due time means a late loop gets one message. For
  // example, with period 10, due 100 and now 135, the timer is next due at 145. A period of 0 is
  // treated as 1.
  t.due = now + std::max<uint32_t>(t.period, 1);  // missed periods coalesce into one message
  msg = Message{};
  msg.hwnd = bestHandle;
  msg.message = kMsgTimer;
  msg.wParam = bestId;
  msg.time = static_cast<uint32_t>(now);
  return true;
}

// Posted messages come first. A quit is served only once every queue is empty, then a paint, then
// a timer. Input to a missing or disabled window is dropped, and the loop takes the next message.
bool HeadlessHost::TakeMessage(Message& msg) {
  for (;;) {
    bool found = false;
    {
      std::lock_guard<std::mutex> hold(lock_);
      std::deque<Queued>* best = nullptr;
      for (auto& [handle, queue] : queues_) {
        if (!queue.empty() && (!best || queue.front().seq < best->front().seq)) best = &queue;
      }
      if (best) {
        msg = best->front().msg;
        best->pop_front();
        found = true;
      } else if (quit_) {
        // Cleared here, so each PostQuitMessage yields one quit message.
        quit_ = false;
        msg = Message{};
        msg.message = kMsgQuit;
        msg.wParam = static_cast<WParam>(quitCode_);
        return true;
      }
    }
    if (!found) break;
    msg.time = static_cast<uint32_t>(Now());
    if (IsInputMessage(msg.message)) {
      const Window* w = Find(msg.hwnd);
      if (!w || !w->enabled) continue;  // disabled windows take no input
    }
    // Like the system's key state, what a handler sees follows the key
    // messages taken so far.
    if (msg.message == kMsgKeyDown || msg.message == kMsgSysKeyDown) keysDown_.insert(static_cast<uint32_t>(msg.wParam));
    if (msg.message == kMsgKeyUp || msg.message == kMsgSysKeyUp) keysDown_.erase(static_cast<uint32_t>(msg.wParam));
    return true;
  }
  return TakePaint(msg) || TakeTimer(msg);
}

bool HeadlessHost::PeekMessage(Message& msg) { return TakeMessage(msg); }

// A virtual clock with a timer pending never waits: it jumps to the timer's due time and tries
// again. Otherwise the loop waits until the next due time, or for 50 ms with no timer, and a post
// or a new timer wakes it early.
bool HeadlessHost::GetMessage(Message& msg) {
  uint64_t idleSince = SteadyMs();
  for (;;) {
    if (TakeMessage(msg)) return msg.message != kMsgQuit;
    uint32_t due = 0;
    bool hasTimer = NextTimerDue(due);
    if (clock_ == Clock::kVirtual && hasTimer) {
      virtualNow_ = std::max<uint64_t>(virtualNow_, due);
      continue;
    }
    // The queues are checked again under the lock so that a post between TakeMessage and the wait
    // is not slept through: wait_for releases the lock atomically.
    std::unique_lock<std::mutex> hold(lock_);
    bool pending = quit_;
    for (auto& [handle, queue] : queues_) pending = pending || !queue.empty();
    if (pending) continue;
    uint64_t waitMs = 50;
    if (hasTimer) waitMs = due > Now() ? due - Now() : 0;
    // The idle timeout counts real time since this call began and applies only while no timer
    // exists. When it expires the loop logs an error and returns false with a quit message.
    if (idleTimeoutMs_ && !hasTimer) {
      uint64_t idle = SteadyMs() - idleSince;
      if (idle >= idleTimeoutMs_) {
        PLOG_ERROR << "headless message loop idle for " << idle << " ms with nothing pending";
        msg = Message{};
        msg.message = kMsgQuit;
        return false;
      }
      // The wait is shortened so the timeout is checked on time.
      waitMs = std::min<uint64_t>(waitMs, idleTimeoutMs_ - idle);
    }
    posted_.wait_for(hold, std::chrono::milliseconds(waitMs));
  }
}

LResult HeadlessHost::DispatchMessage(const Message& msg) {
  if (!msg.hwnd) return 0;
  return Send(msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

void HeadlessHost::PostQuitMessage(int exitCode) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    quit_ = true;
    quitCode_ = exitCode;
  }
  posted_.notify_all();
}

Rect HeadlessHost::GetWindowRect(WindowHandle hwnd) const {
  const Window* w = Find(hwnd);
  return w ? w->rect : Rect{};
}

Rect HeadlessHost::GetClientRect(WindowHandle hwnd) const {
  const Window* w = Find(hwnd);
  // A minimized window has an empty client rectangle.
  if (!w || w->iconic) return {};
  return {0, 0, w->rect.Width(), w->rect.Height()};
}

// Negative sizes become 0. Move and size messages are sent only on an actual change, and a size
// change invalidates the whole client. A visible window takes focus unless kSwpNoActivate is
// given.
bool HeadlessHost::SetWindowPos(WindowHandle hwnd, int32_t x, int32_t y, int32_t cx, int32_t cy, uint32_t flags) {
  Window* w = Find(hwnd);
  if (!w) return false;
  Rect old = w->rect;
  Rect next = old;
  if (!(flags & kSwpNoMove)) next = next.Offset(x - old.left, y - old.top);
  if (!(flags & kSwpNoSize)) {
    next.right = next.left + std::max(cx, 0);
    next.bottom = next.top + std::max(cy, 0);
  }
  w->rect = next;
  if (flags & kSwpFrameChanged) Send(hwnd, kMsgNcCalcSize, 0, 0);
  if (next.left != old.left || next.top != old.top) Send(hwnd, kMsgMove, 0, MakePointParam(next.left, next.top));
  if (next.Width() != old.Width() || next.Height() != old.Height()) {
    Send(hwnd, kMsgSize, kSizeRestored, MakePointParam(next.Width(), next.Height()));
    Invalidate(hwnd, nullptr);
  }
  if (!(flags & kSwpNoActivate) && Find(hwnd) && Find(hwnd)->visible) SetFocus(hwnd);
  return true;
}

void HeadlessHost::SetSizeState(WindowHandle hwnd, Window& w, WParam kind) {
  // A minimized size carries an lParam of 0 instead of the size.
  Send(hwnd, kMsgSize, kind, kind == kSizeMinimized ? 0 : MakePointParam(w.rect.Width(), w.rect.Height()));
}

bool HeadlessHost::ShowWindow(WindowHandle hwnd, int32_t command) {
  Window* w = Find(hwnd);
  if (!w) return false;
  // The previous visibility is what ShowWindow returns.
  const bool wasVisible = w->visible;
  switch (command) {
    case kSwHide:
      w->visible = false;
      break;
    case kSwMinimize:
    case kSwShowMinimized:
      w->visible = true;
      if (!w->iconic) {
        w->iconic = true;
        SetSizeState(hwnd, *w, kSizeMinimized);
      }
      if (focus_ == hwnd) SetFocus(nullptr);
      break;
    case kSwMaximize:
      w->visible = true;
      if (!w->zoomed) {
        // restoreRect is saved only on entering maximized, and restore uses it only when leaving
        // maximized.
        w->restoreRect = w->rect;
        w->zoomed = true;
        w->iconic = false;
        w->rect = workArea_;
        SetSizeState(hwnd, *w, kSizeMaximized);
      }
      break;
    case kSwRestore:
    case kSwShowNormal:
      w->visible = true;
      if (w->iconic || w->zoomed) {
        if (w->zoomed) w->rect = w->restoreRect;
        w->iconic = false;
        w->zoomed = false;
        SetSizeState(hwnd, *w, kSizeRestored);
      }
      break;
    default:  // kSwShow, kSwShowNoActivate
      w->visible = true;
      break;
  }
  w = Find(hwnd);
  if (!w) return wasVisible;
  // kMsgShowWindow goes out only when visibility actually changed.
  if (w->visible != wasVisible) Send(hwnd, kMsgShowWindow, w->visible ? 1 : 0, 0);
  if (Find(hwnd) && Find(hwnd)->visible) {
    // A window that has just become visible forgets what it showed, so its next Paint counts as a
    // present.
    if (!wasVisible) Find(hwnd)->shown.clear();
    Invalidate(hwnd, nullptr);
    // Minimize and show-without-activate do not take focus.
    if (command == kSwShowNormal || command == kSwShow || command == kSwRestore || command == kSwMaximize) {
      SetFocus(hwnd);
    }
  }
  return wasVisible;
}

bool HeadlessHost::IsWindowVisible(WindowHandle hwnd) const {
  const Window* w = Find(hwnd);
  return w && w->visible;
}
bool HeadlessHost::IsIconic(WindowHandle hwnd) const {
  const Window* w = Find(hwnd);
  return w && w->iconic;
}
bool HeadlessHost::IsZoomed(WindowHandle hwnd) const {
  const Window* w = Find(hwnd);
  return w && w->zoomed;
}
uint32_t HeadlessHost::GetStyle(WindowHandle hwnd) const {
  const Window* w = Find(hwnd);
  if (!w) return 0;
  uint32_t style = w->style;
  if (w->visible) style |= kWsVisible;
  if (!w->enabled) style |= kWsDisabled;
  if (w->iconic) style |= kWsMinimize;
  if (w->zoomed) style |= kWsMaximize;
  return style;
}
void HeadlessHost::SetStyle(WindowHandle hwnd, uint32_t style) {
  // State bits are stripped because GetStyle derives them from the window's fields.
  if (Window* w = Find(hwnd)) w->style = style & ~(kWsVisible | kWsDisabled | kWsMinimize | kWsMaximize);
}
uint32_t HeadlessHost::GetExStyle(WindowHandle hwnd) const {
  const Window* w = Find(hwnd);
  return w ? w->exStyle : 0;
}
void HeadlessHost::SetExStyle(WindowHandle hwnd, uint32_t exStyle) {
  if (Window* w = Find(hwnd)) w->exStyle = exStyle;
}

Rect HeadlessHost::GetWorkArea(WindowHandle) const { return workArea_; }

uint32_t HeadlessHost::GetDpi(WindowHandle hwnd) const {
  const Window* w = Find(hwnd);
  return w ? w->dpi : dpi_;
}

void HeadlessHost::ChangeDpiForTesting(WindowHandle hwnd, uint32_t dpi) {
  Window* w = Find(hwnd);
  if (!w || dpi == 0 || dpi == w->dpi) return;
  const uint32_t old = w->dpi;
  w->dpi = dpi;
  const auto scaled = [&](int32_t length) {
    // Rounds to nearest: 800 pixels from 96 to 120 dpi gives (96000 + 48) / 96 = 1000.
    return static_cast<int32_t>((int64_t{length} * dpi + old / 2) / old);
  };
  Rect suggested{w->rect.left, w->rect.top, w->rect.left + scaled(w->rect.Width()),
                 w->rect.top + scaled(w->rect.Height())};
  // The dpi goes in both halves of wParam, and lParam points at a rectangle that lives only during
  // this Send.
  Send(hwnd, kMsgDpiChanged, static_cast<WParam>(dpi | (dpi << 16)), reinterpret_cast<LParam>(&suggested));
}

void HeadlessHost::SetRoundRegion(WindowHandle hwnd, Size ellipse) {
  if (Window* w = Find(hwnd)) w->roundRegion = ellipse;
}

void HeadlessHost::EnableWindow(WindowHandle hwnd, bool enable) {
  Window* w = Find(hwnd);
  if (!w || w->enabled == enable) return;
  w->enabled = enable;
  // A disabled window loses capture; the message is sent only on an actual change.
  if (!enable && capture_ == hwnd) ReleaseCapture();
  Send(hwnd, kMsgEnable, enable ? 1 : 0, 0);
}

bool HeadlessHost::IsWindowEnabled(WindowHandle hwnd) const {
  const Window* w = Find(hwnd);
  return w && w->enabled;
}

void HeadlessHost::SetFocus(WindowHandle hwnd) {
  if (hwnd && !Find(hwnd)) return;
  // Calls for an unknown window or the current focus do nothing.
  if (focus_ == hwnd) return;
  WindowHandle old = focus_;
  focus_ = hwnd;
  if (old) Send(old, kMsgKillFocus, reinterpret_cast<WParam>(hwnd), 0);
  // kMsgSetFocus is skipped if the old window's kill-focus handler moved the focus elsewhere.
  if (hwnd && focus_ == hwnd) Send(hwnd, kMsgSetFocus, reinterpret_cast<WParam>(old), 0);
}

void HeadlessHost::SetCapture(WindowHandle hwnd) {
  if (Find(hwnd)) capture_ = hwnd;
}

void HeadlessHost::ReleaseCapture() {
  WindowHandle old = capture_;
  capture_ = nullptr;
  if (old) Send(old, kMsgCaptureChanged, 0, 0);
}

Point HeadlessHost::GetCursorPos(WindowHandle hwnd) const {
  const Window* w = Find(hwnd);
  if (!w) return cursorScreen_;
  // The cursor is relative to the window rectangle's origin; an unknown window gets screen
  // coordinates.
  return {cursorScreen_.x - w->rect.left, cursorScreen_.y - w->rect.top};
}

bool HeadlessHost::SetTimer(WindowHandle hwnd, uintptr_t id, uint32_t ms) {
  Window* w = Find(hwnd);
  if (!w || w->destroying) return false;
  // Setting an existing id replaces the timer and restarts its period. The notify makes a waiting
  // GetMessage recompute its wait.
  w->timers[id] = Timer{ms, Now() + std::max<uint32_t>(ms, 1)};
  posted_.notify_all();
  return true;
}

bool HeadlessHost::KillTimer(WindowHandle hwnd, uintptr_t id) {
  Window* w = Find(hwnd);
  return w && w->timers.erase(id) > 0;
}

uint32_t HeadlessHost::TickCount() const { return static_cast<uint32_t>(Now()); }

// Only the virtual clock reads virtualNow_.
void HeadlessHost::AdvanceClock(uint32_t ms) { virtualNow_ += ms; }

// Includes timers not yet due; `when` is truncated to 32 bits.
bool HeadlessHost::NextTimerDue(uint32_t& when) const {
  uint64_t best = UINT64_MAX;
  for (auto& [handle, w] : windows_) {
    if (w->destroying) continue;
    for (auto& [id, t] : w->timers) best = std::min(best, t.due);
  }
  if (best == UINT64_MAX) return false;
  when = static_cast<uint32_t>(best);
  return true;
}

void HeadlessHost::Invalidate(WindowHandle hwnd, const Rect* rect) {
  Window* w = Find(hwnd);
  if (!w) return;
  Rect client{0, 0, w->rect.Width(), w->rect.Height()};
  // A null rect means the whole client. A part clipped to nothing does not mark the window dirty.
  Rect part = rect ? rect->Intersect(client) : client;
  if (part.IsEmpty()) return;
  w->dirtyRect = Union(w->dirtyRect, part);
  w->dirty = true;
}

void HeadlessHost::Paint(WindowHandle hwnd, const std::function<void(ICanvas&, const Rect&)>& draw) {
  Window* w = Find(hwnd);
  if (!w) return;
  Rect client{0, 0, w->rect.Width(), w->rect.Height()};
  // Like BeginPaint: what was invalidated up to now is painted and validated.
  Rect dirty = Union(w->paintRect, w->dirty ? w->dirtyRect : Rect{});
  // With nothing invalidated, for example a direct call, the whole client is painted.
  if (dirty.IsEmpty()) dirty = client;
  // The window is validated before drawing, so anything invalidated during drawing is left for the
  // next paint.
  w->paintRect = {};
  w->dirty = false;
  w->dirtyRect = {};
  RecordingCanvas canvas({client.Width(), client.Height()});
  draw(canvas, dirty);
  // Drawing may have destroyed the window.
  w = Find(hwnd);
  if (!w) return;
  w->lastFrame = canvas.TakeRecords();
  ++w->paintCount;
  std::vector<DrawRecord> drawn = RecordsIn(w->lastFrame, dirty);
  bool unchanged = false;
  if (w->exStyle & kWsExLayered) {
    // Unchanged when one remembered part covers the dirty one whole and every
    // part that overlaps it drew there what this paint drew (a part a later
    // one painted over may differ where it is hidden: that counts as changed).
    Rect rest = dirty;
    bool same = true;
    // `shown` is oldest first, so the reverse walk compares the newest parts first. When Subtract
    // cannot cut a part out, `rest` stays whole, older parts are compared there too, and the paint
    // counts as changed.
    for (auto it = w->shown.rbegin(); it != w->shown.rend() && same && !rest.IsEmpty(); ++it) {
      const Rect overlap = it->area.Intersect(rest);
      if (overlap.IsEmpty()) continue;
      same = RecordsIn(it->records, overlap) == RecordsIn(drawn, overlap);
      rest = Subtract(rest, it->area);
    }
    unchanged = same && rest.IsEmpty();
  }
  // Paints of non-layered windows always count as presents.
  if (!unchanged) ++w->presentCount;
  // Parts the new one covers whole are dropped, and the oldest goes at the limit, before the new
  // part is appended last.
  std::erase_if(w->shown, [&](const ShownPart& p) { return p.area.Intersect(dirty) == p.area; });
  if (w->shown.size() >= kShownPartLimit) w->shown.erase(w->shown.begin());
  w->shown.push_back({dirty, std::move(drawn)});
}

void HeadlessHost::PostInput(WindowHandle hwnd, MsgId msg, WParam wParam, Point pt) {
  const Window* w = Find(hwnd);
  if (!w) return;
  Point screen{pt.x + w->rect.left, pt.y + w->rect.top};
  {
    // Post stamps every message with the cursor, from any thread.
    std::lock_guard<std::mutex> hold(lock_);
    cursorScreen_ = screen;
  }
  WindowHandle target = hwnd;
  // A live capture window gets the input instead, with the point converted into its own
  // coordinates.
  if (capture_ && capture_ != hwnd && Find(capture_)) target = capture_;
  const Window* t = Find(target);
  Post(target, msg, wParam, MakePointParam(screen.x - t->rect.left, screen.y - t->rect.top));
}

// As on Windows, the window under an uncaptured cursor is asked for its cursor
// before it sees the move.
void HeadlessHost::PostMouseMove(WindowHandle hwnd, Point pt) {
  if (!capture_ && Find(hwnd))
    Post(hwnd, kMsgSetCursor, reinterpret_cast<WParam>(hwnd), kHtClient | (kMsgMouseMove << 16));
  PostInput(hwnd, kMsgMouseMove, 0, pt);
}
void HeadlessHost::PostLButtonDown(WindowHandle hwnd, Point pt) { PostInput(hwnd, kMsgLButtonDown, 0x0001, pt); }
void HeadlessHost::PostLButtonUp(WindowHandle hwnd, Point pt) { PostInput(hwnd, kMsgLButtonUp, 0, pt); }
void HeadlessHost::PostClick(WindowHandle hwnd, Point pt) {
  PostMouseMove(hwnd, pt);
  PostLButtonDown(hwnd, pt);
  PostLButtonUp(hwnd, pt);
}
void HeadlessHost::PostKey(WindowHandle hwnd, uint32_t vk) {
  Post(hwnd, kMsgKeyDown, vk, 1);
  Post(hwnd, kMsgKeyUp, vk, static_cast<LParam>(0xC0000001u));
}
void HeadlessHost::PostShiftKey(WindowHandle hwnd, uint32_t vk) {
  Post(hwnd, kMsgKeyDown, kVkShift, 1);
  PostKey(hwnd, vk);
  Post(hwnd, kMsgKeyUp, kVkShift, static_cast<LParam>(0xC0000001u));
}
// DefaultProc turns this key-down, with bit 29 of lParam set, into a close command.
void HeadlessHost::PostAltF4(WindowHandle hwnd) { Post(hwnd, kMsgSysKeyDown, kVkF4, (1 << 29) | 1); }

const std::vector<DrawRecord>& HeadlessHost::LastFrame(WindowHandle hwnd) const {
  const Window* w = Find(hwnd);
  // emptyFrame_ gives unknown windows a reference that stays valid.
  return w ? w->lastFrame : emptyFrame_;
}
int HeadlessHost::PaintCount(WindowHandle hwnd) const {
  const Window* w = Find(hwnd);
  return w ? w->paintCount : 0;
}
int HeadlessHost::PresentCount(WindowHandle hwnd) const {
  const Window* w = Find(hwnd);
  return w ? w->presentCount : 0;
}
int HeadlessHost::MoveStarts(WindowHandle hwnd) const {
  const Window* w = Find(hwnd);
  return w ? w->moveStarts : 0;
}
Size HeadlessHost::RoundRegion(WindowHandle hwnd) const {
  const Window* w = Find(hwnd);
  return w ? w->roundRegion : Size{};
}
bool HeadlessHost::HasPendingMessages(WindowHandle hwnd) const {
  // Locked, since queues change from other threads.
  std::lock_guard<std::mutex> hold(lock_);
  auto it = queues_.find(hwnd);
  return it != queues_.end() && !it->second.empty();
}
std::wstring HeadlessHost::ClassName(WindowHandle hwnd) const {
  const Window* w = Find(hwnd);
  return w ? w->className : std::wstring();
}
std::wstring HeadlessHost::Title(WindowHandle hwnd) const {
  const Window* w = Find(hwnd);
  return w ? w->title : std::wstring();
}
size_t HeadlessHost::WindowCount() const {
  std::lock_guard<std::mutex> hold(lock_);
  return windows_.size();
}

}  // namespace SkinUI
