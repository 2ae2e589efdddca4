#include "ui/win/win_host.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "ui/win/gdiplus_canvas.h"
#include "ui/win/gdiplus_include.h"
#include "ui/win/test_images.h"

namespace SkinUI {
namespace {

constexpr wchar_t kClass[] = L"QIRAHostTestWndCls";

// A window procedure that records what it gets and lets a test answer some
// messages itself; everything else has the framework's frameless answer for
// WM_NCCALCSIZE and the default handling.
class TestProc : public IWindowProc {
 public:
  using Handler = std::function<bool(WindowHandle, MsgId, WParam, LParam, LResult&)>;

  TestProc(WinHost& host, std::vector<std::pair<TestProc*, MsgId>>* shared = nullptr)
      : host_(host), shared_(shared) {}

  LResult WindowProc(WindowHandle hwnd, MsgId msg, WParam wParam, LParam lParam) override {
    seen.push_back({hwnd, msg, wParam, lParam, 0, {}});
    if (shared_) shared_->push_back({this, msg});
    LResult result = 0;
    if (handler && handler(hwnd, msg, wParam, lParam, result)) return result;
    if (msg == kMsgNcCalcSize) return 0;
    return host_.DefaultProc(hwnd, msg, wParam, lParam);
  }

  int Count(MsgId msg) const {
    int n = 0;
    for (const auto& m : seen) n += m.message == msg;
    return n;
  }
  const Message* Last(MsgId msg) const {
    for (auto it = seen.rbegin(); it != seen.rend(); ++it) {
      if (it->message == msg) return &*it;
    }
    return nullptr;
  }

  Handler handler;
  std::vector<Message> seen;

 private:
  WinHost& host_;
  std::vector<std::pair<TestProc*, MsgId>>* shared_;
};

class WinHostTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::EnsureGdiplus(); }

  void SetUp() override {
    ASSERT_TRUE(host_.RegisterWindowClass({kClass, kCsHRedraw | kCsVRedraw | kCsDblClks}));
  }

  WindowHandle Create(TestProc& proc, Rect rect = {100, 100, 300, 220}, uint32_t exStyle = 0,
                      WindowHandle owner = nullptr) {
    WindowCreateInfo info;
    info.className = kClass;
    info.title = L"QIRA 助手安装程序";
    info.style = kWsPopup | kWsSysMenu | kWsMinimizeBox;
    info.exStyle = exStyle;
    info.rect = rect;
    info.owner = owner;
    return host_.CreateNativeWindow(info, &proc);
  }

  // Runs the host's loop until `done` holds or `ms` pass; false on time-out.
  bool PumpUntil(const std::function<bool()>& done, DWORD ms = 5000) {
    const DWORD start = GetTickCount();
    while (!done()) {
      Message msg;
      while (host_.PeekMessage(msg)) {
        if (msg.message == kMsgQuit) return false;
        host_.DispatchMessage(msg);
        if (done()) return true;
      }
      const DWORD spent = GetTickCount() - start;
      if (spent >= ms) return false;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, std::min<DWORD>(ms - spent, 50), QS_ALLINPUT);
    }
    return true;
  }
  void PumpFor(DWORD ms) {
    PumpUntil([] { return false; }, ms);
  }

  // A layered window at `rect`, shown and painted once; null when it could
  // not be made or its first frame did not come.
  WindowHandle ShowLayered(TestProc& proc, Rect rect) {
    WindowHandle hwnd = Create(proc, rect, kWsExLayered);
    if (!hwnd) return nullptr;
    host_.ShowWindow(hwnd, kSwShowNormal);
    if (PumpUntil([&] { return host_.PaintCount(hwnd) >= 1; })) return hwnd;
    host_.DestroyNativeWindow(hwnd);
    return nullptr;
  }

  // Left clicks at screen point (x, y) until `proc` has a button-up. The X
  // server maps a window some time after ShowWindow returns; on a busy machine
  // a first click can reach the root window instead. False after ten tries.
  bool ClickUntilArrived(TestProc& proc, int x, int y) {
    for (int attempt = 0; attempt < 10; ++attempt) {
      Click(x, y);
      if (PumpUntil([&] { return proc.Count(kMsgLButtonUp) > 0; }, 500)) return true;
    }
    return false;
  }
  void Click(int x, int y) {
    SetCursorPos(x, y);
    PumpFor(50);
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_MOUSE;
    input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, input, sizeof(INPUT));
  }

  // `proc` fills `area` with the colour `fill` holds at each paint, and
  // records each part it is asked to paint in `dirties`.
  void PaintFilled(TestProc& proc, const Color& fill, Rect area, std::vector<Rect>& dirties) {
    PaintWith(proc, [&fill, area, &dirties](ICanvas& canvas, const Rect& dirty) {
      dirties.push_back(dirty);
      canvas.FillRect(area, fill);
    });
  }

  // `proc` paints with `draw` on every kMsgPaint.
  void PaintWith(TestProc& proc, std::function<void(ICanvas&, const Rect&)> draw) {
    proc.handler = [this, draw = std::move(draw)](WindowHandle h, MsgId msg, WParam, LParam, LResult& result) {
      if (msg != kMsgPaint) return false;
      host_.Paint(h, draw);
      result = 0;
      return true;
    };
  }

  static COLORREF ScreenPixel(int x, int y) {
    HDC screen = GetDC(nullptr);
    const COLORREF c = GetPixel(screen, x, y);
    ReleaseDC(nullptr, screen);
    return c;
  }

  WinHost host_;
};

TEST_F(WinHostTest, ClassHasTheStyleArrowCursorAndNoIconOrBrush) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  ASSERT_TRUE(GetClassInfoExW(GetModuleHandleW(nullptr), kClass, &wc));
  EXPECT_EQ(wc.style, static_cast<UINT>(CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS));
  EXPECT_EQ(wc.hCursor, LoadCursorW(nullptr, IDC_ARROW));
  EXPECT_EQ(wc.hIcon, nullptr);
  EXPECT_EQ(wc.hbrBackground, nullptr);
  EXPECT_TRUE(host_.RegisterWindowClass({kClass, kCsDblClks})) << "registering again succeeds";
}

TEST_F(WinHostTest, WindowLifeRunsFromNcCreateToNcDestroy) {
  TestProc proc(host_);
  WindowHandle hwnd = Create(proc);
  ASSERT_TRUE(hwnd);
  ASSERT_FALSE(proc.seen.empty());
  EXPECT_EQ(proc.seen.front().message, kMsgNcCreate);
  EXPECT_EQ(proc.Count(kMsgCreate), 1);
  wchar_t title[64] = {};
  GetWindowTextW(static_cast<HWND>(hwnd), title, 64);
  EXPECT_STREQ(title, L"QIRA 助手安装程序");
  EXPECT_EQ(host_.GetClientRect(hwnd), (Rect{0, 0, 200, 120})) << "the whole window is client area";
  EXPECT_EQ(host_.GetWindowRect(hwnd), (Rect{100, 100, 300, 220}));

  ASSERT_TRUE(host_.DestroyNativeWindow(hwnd));
  EXPECT_FALSE(host_.IsWindow(hwnd));
  ASSERT_GE(proc.seen.size(), 2u);
  EXPECT_EQ(proc.seen.back().message, kMsgNcDestroy);
  EXPECT_EQ(proc.Count(kMsgDestroy), 1);
  const size_t count = proc.seen.size();
  EXPECT_FALSE(host_.Post(hwnd, kMsgUser, 0, 0));
  EXPECT_EQ(proc.seen.size(), count) << "nothing after the final message";

  TestProc refusing(host_);
  refusing.handler = [](WindowHandle, MsgId msg, WParam, LParam, LResult& result) {
    result = -1;
    return msg == kMsgCreate;
  };
  EXPECT_EQ(Create(refusing), nullptr) << "-1 from WM_CREATE fails the creation";
  EXPECT_EQ(refusing.seen.back().message, kMsgNcDestroy);
}

TEST_F(WinHostTest, OwnedWindowsAreDestroyedBeforeTheirOwner) {
  std::vector<std::pair<TestProc*, MsgId>> log;
  TestProc owner(host_, &log), owned(host_, &log);
  WindowHandle a = Create(owner);
  WindowHandle b = Create(owned, {120, 120, 220, 180}, 0, a);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(host_.GetOwner(b), a);
  log.clear();
  ASSERT_TRUE(host_.DestroyNativeWindow(a));
  std::vector<std::pair<TestProc*, MsgId>> destroys;
  for (const auto& entry : log) {
    if (entry.second == kMsgDestroy || entry.second == kMsgNcDestroy) destroys.push_back(entry);
  }
  const std::vector<std::pair<TestProc*, MsgId>> expected = {
      {&owned, kMsgDestroy}, {&owned, kMsgNcDestroy}, {&owner, kMsgDestroy}, {&owner, kMsgNcDestroy}};
  EXPECT_EQ(destroys, expected);
  EXPECT_FALSE(host_.IsWindow(b));
}

TEST_F(WinHostTest, PostsFromAnotherThreadArriveInOrderOnTheUiThread) {
  TestProc proc(host_);
  const DWORD uiThread = GetCurrentThreadId();
  std::vector<WParam> received;
  bool wrongThread = false;
  proc.handler = [&](WindowHandle, MsgId msg, WParam w, LParam, LResult&) {
    if (msg != kMsgApp + 0x400) return false;
    received.push_back(w);
    wrongThread = wrongThread || GetCurrentThreadId() != uiThread;
    return true;
  };
  WindowHandle hwnd = Create(proc);
  ASSERT_TRUE(hwnd);
  constexpr int kCount = 500;
  std::atomic<int> refused{0};
  std::thread poster([&] {
    for (int i = 0; i < kCount; ++i) refused += !host_.Post(hwnd, kMsgApp + 0x400, static_cast<WParam>(i), 0);
  });
  EXPECT_TRUE(PumpUntil([&] { return received.size() == kCount; }));
  poster.join();
  EXPECT_EQ(refused.load(), 0);
  EXPECT_FALSE(wrongThread);
  for (int i = 0; i < static_cast<int>(received.size()); ++i) ASSERT_EQ(received[i], static_cast<WParam>(i));
  EXPECT_FALSE(host_.Post(nullptr, kMsgApp + 0x400, 0, 0)) << "no thread messages through the host";
  host_.DestroyNativeWindow(hwnd);
}

TEST_F(WinHostTest, TimersTickWithTheirIdUntilKilled) {
  TestProc proc(host_);
  WindowHandle hwnd = Create(proc);
  ASSERT_TRUE(hwnd);
  int ticks7 = 0, ticks5 = 0, otherIds = 0;
  proc.handler = [&](WindowHandle, MsgId msg, WParam w, LParam, LResult&) {
    if (msg != kMsgTimer) return false;
    if (w == 7) {
      ++ticks7;
    } else if (w == 5) {
      ++ticks5;
    } else {
      ++otherIds;
    }
    return true;
  };
  ASSERT_TRUE(host_.SetTimer(hwnd, 7, 20));
  ASSERT_TRUE(host_.SetTimer(hwnd, 5, 30));
  EXPECT_TRUE(PumpUntil([&] { return ticks7 >= 5 && ticks5 >= 3; }));
  EXPECT_TRUE(host_.KillTimer(hwnd, 7));
  EXPECT_FALSE(host_.KillTimer(hwnd, 7)) << "a killed timer is gone";
  PumpFor(30);  // a tick already queued may still come
  const int after = ticks7;
  PumpFor(200);
  EXPECT_EQ(ticks7, after);
  EXPECT_GT(ticks5, 3) << "the other timer runs on";
  EXPECT_EQ(otherIds, 0);
  // The tick count is coarse (Wine updates it every few milliseconds) and a
  // loaded machine oversleeps, so only a broad advance is checked.
  const uint32_t t0 = host_.TickCount();
  Sleep(100);
  EXPECT_GE(host_.TickCount() - t0, 50u);
  host_.DestroyNativeWindow(hwnd);
}

TEST_F(WinHostTest, NestedLoopSeesQuitAndHandsItOn) {
  TestProc owner(host_), box(host_);
  WindowHandle a = Create(owner);
  ASSERT_TRUE(a);
  WindowHandle b = nullptr;
  int nestedQuitCode = -1;
  bool ownerDisabledInside = false;
  owner.handler = [&](WindowHandle, MsgId msg, WParam, LParam, LResult&) {
    if (msg != kMsgUser + 1) return false;
    // The modal loop of a message box: owner disabled, own loop, owner back.
    b = Create(box, {150, 150, 250, 200}, 0, a);
    host_.EnableWindow(a, false);
    ownerDisabledInside = !host_.IsWindowEnabled(a);
    host_.Post(b, kMsgUser + 2, 0, 0);
    Message m;
    while (host_.IsWindow(b)) {
      if (!host_.GetMessage(m)) {
        nestedQuitCode = static_cast<int>(m.wParam);
        host_.PostQuitMessage(nestedQuitCode);
        break;
      }
      host_.DispatchMessage(m);
    }
    host_.EnableWindow(a, true);
    host_.DestroyNativeWindow(b);
    return true;
  };
  box.handler = [&](WindowHandle, MsgId msg, WParam, LParam, LResult&) {
    if (msg != kMsgUser + 2) return false;
    host_.PostQuitMessage(5);
    return true;
  };
  ASSERT_TRUE(host_.Post(a, kMsgUser + 1, 0, 0));
  Message m;
  int outerQuitCode = -1;
  for (int guard = 0; guard < 10000; ++guard) {
    if (!host_.GetMessage(m)) {
      outerQuitCode = static_cast<int>(m.wParam);
      break;
    }
    host_.DispatchMessage(m);
  }
  EXPECT_TRUE(ownerDisabledInside);
  EXPECT_EQ(owner.Count(kMsgEnable), 2);
  EXPECT_EQ(nestedQuitCode, 5);
  EXPECT_EQ(outerQuitCode, 5) << "the quit met inside reaches the outer loop";
  EXPECT_TRUE(host_.IsWindowEnabled(a));
  EXPECT_FALSE(host_.IsWindow(b));
  host_.DestroyNativeWindow(a);
}

TEST_F(WinHostTest, FocusCaptureStyleAndRegion) {
  TestProc proc(host_);
  WindowHandle hwnd = Create(proc);
  ASSERT_TRUE(hwnd);
  host_.ShowWindow(hwnd, kSwShowNormal);
  host_.SetFocus(hwnd);
  EXPECT_EQ(host_.GetFocus(), hwnd);
  EXPECT_GE(proc.Count(kMsgSetFocus), 1);

  host_.SetCapture(hwnd);
  EXPECT_EQ(host_.GetCapture(), hwnd);
  host_.ReleaseCapture();
  EXPECT_EQ(host_.GetCapture(), nullptr);
  EXPECT_GE(proc.Count(kMsgCaptureChanged), 1);

  const uint32_t style = host_.GetStyle(hwnd);
  EXPECT_TRUE(style & kWsPopup);
  EXPECT_TRUE(style & kWsVisible);
  host_.SetStyle(hwnd, (style & ~kWsCaption) | kWsClipSiblings | kWsClipChildren);
  EXPECT_TRUE(host_.GetStyle(hwnd) & kWsClipChildren);
  host_.SetExStyle(hwnd, host_.GetExStyle(hwnd) | kWsExToolWindow);
  EXPECT_TRUE(host_.GetExStyle(hwnd) & kWsExToolWindow);

  host_.SetRoundRegion(hwnd, {6, 6});
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  EXPECT_NE(GetWindowRgn(static_cast<HWND>(hwnd), region), ERROR);
  host_.SetRoundRegion(hwnd, {0, 0});
  EXPECT_EQ(GetWindowRgn(static_cast<HWND>(hwnd), region), ERROR) << "a zero ellipse removes the region";
  DeleteObject(region);

  EXPECT_FALSE(host_.IsIconic(hwnd));
  host_.ShowWindow(hwnd, kSwMinimize);
  EXPECT_TRUE(host_.IsIconic(hwnd));
  host_.ShowWindow(hwnd, kSwRestore);
  EXPECT_FALSE(host_.IsIconic(hwnd));
  host_.DestroyNativeWindow(hwnd);
}

TEST_F(WinHostTest, GeometryAndTheWorkArea) {
  TestProc proc(host_);
  WindowHandle hwnd = Create(proc);
  ASSERT_TRUE(hwnd);
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const Rect area = host_.GetWorkArea(hwnd);
  EXPECT_EQ(area, (Rect{work.left, work.top, work.right, work.bottom}));
  EXPECT_FALSE(area.IsEmpty());
  EXPECT_EQ(host_.GetWorkArea(nullptr), area) << "one monitor: the primary is the nearest";

  ASSERT_TRUE(host_.SetWindowPos(hwnd, 40, 50, 819, 574, kSwpNoZOrder | kSwpNoActivate));
  EXPECT_EQ(host_.GetWindowRect(hwnd), (Rect{40, 50, 859, 624}));
  EXPECT_EQ(host_.GetClientRect(hwnd), (Rect{0, 0, 819, 574}));
  const Message* size = proc.Last(kMsgSize);
  ASSERT_TRUE(size);
  EXPECT_EQ(PointFromParam(size->lParam), (Point{819, 574}));
  ASSERT_TRUE(host_.SetWindowPos(hwnd, 10, 20, 0, 0, kSwpNoSize | kSwpNoZOrder | kSwpNoActivate));
  EXPECT_EQ(host_.GetWindowRect(hwnd), (Rect{10, 20, 829, 594}));
  host_.DestroyNativeWindow(hwnd);
}

// Real input through the X server: a pointer click inside the window comes
// as button messages at client coordinates, leaving brings WM_MOUSELEAVE, and
// a disabled window gets no clicks.
TEST_F(WinHostTest, RealMouseInputReachesTheWindow) {
  TestProc proc(host_);
  WindowHandle hwnd = Create(proc, {200, 150, 400, 250});
  ASSERT_TRUE(hwnd);
  host_.ShowWindow(hwnd, kSwShowNormal);
  SetWindowPos(static_cast<HWND>(hwnd), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetForegroundWindow(static_cast<HWND>(hwnd));
  PumpFor(100);
  ASSERT_TRUE(ClickUntilArrived(proc, 230, 170)) << "no click arrived";
  EXPECT_EQ(PointFromParam(proc.Last(kMsgLButtonDown)->lParam), (Point{30, 20}));
  EXPECT_EQ(host_.GetCursorPos(hwnd), (Point{30, 20}));
  SetCursorPos(600, 600);
  EXPECT_TRUE(PumpUntil([&] { return proc.Count(kMsgMouseLeave) > 0; }, 3000)) << "no WM_MOUSELEAVE";

  host_.EnableWindow(hwnd, false);
  const int downs = proc.Count(kMsgLButtonDown);
  Click(230, 170);
  PumpFor(300);
  EXPECT_EQ(proc.Count(kMsgLButtonDown), downs) << "a disabled window takes no clicks";
  host_.EnableWindow(hwnd, true);
  host_.DestroyNativeWindow(hwnd);
}

TEST_F(WinHostTest, PaintDrawsTheDirtyPartIntoTheBackBuffer) {
  TestProc proc(host_);
  std::vector<Rect> dirties;
  Color fill = 0xFF2080F0;
  PaintWith(proc, [&](ICanvas& canvas, const Rect& dirty) {
    dirties.push_back(dirty);
    canvas.FillRect({0, 0, canvas.GetSize().cx, canvas.GetSize().cy}, fill);
  });
  WindowHandle hwnd = Create(proc);
  ASSERT_TRUE(hwnd);
  host_.ShowWindow(hwnd, kSwShowNormal);
  ASSERT_TRUE(PumpUntil([&] { return host_.PaintCount(hwnd) >= 1; }));
  ASSERT_TRUE(host_.BackBuffer(hwnd));
  EXPECT_EQ(dirties.front(), (Rect{0, 0, 200, 120}));
  EXPECT_EQ(host_.BackBuffer(hwnd)->PixelAt(150, 100), 0xFF2080F0u);

  fill = 0xFFF02020;
  const Rect part{10, 10, 50, 40};
  host_.Invalidate(hwnd, &part);
  const int paints = host_.PaintCount(hwnd);
  ASSERT_TRUE(PumpUntil([&] { return host_.PaintCount(hwnd) > paints; }));
  EXPECT_EQ(dirties.back(), part);
  EXPECT_EQ(host_.BackBuffer(hwnd)->PixelAt(20, 20), 0xFFF02020u);
  EXPECT_EQ(host_.BackBuffer(hwnd)->PixelAt(150, 100), 0xFF2080F0u) << "outside the dirty part nothing changes";
  host_.DestroyNativeWindow(hwnd);
}

// Changes made while a window is hidden cost one system invalidation, and
// none is lost: the first paint once it is shown again, by whatever path,
// draws them all.
TEST_F(WinHostTest, ChangesWhileHiddenAreDrawnOnceShown) {
  for (const uint32_t exStyle : {0u, static_cast<uint32_t>(kWsExLayered)}) {
    SCOPED_TRACE(exStyle ? "layered" : "plain");
    TestProc proc(host_);
    Color left = 0xFF2080F0, right = 0xFF2080F0;
    PaintWith(proc, [&](ICanvas& canvas, const Rect&) {
      canvas.FillRect({0, 0, 100, 120}, left);
      canvas.FillRect({100, 0, 200, 120}, right);
    });
    WindowHandle hwnd = Create(proc, {300, 300, 500, 420}, exStyle);
    ASSERT_TRUE(hwnd);
    host_.ShowWindow(hwnd, kSwShowNormal);
    ASSERT_TRUE(PumpUntil([&] { return host_.PaintCount(hwnd) >= 1; }));
    host_.ShowWindow(hwnd, kSwHide);

    left = 0xFFF02020;
    const Rect a{10, 10, 20, 20};
    host_.Invalidate(hwnd, &a);
    right = 0xFF20F020;
    const Rect b{150, 90, 160, 100};
    host_.Invalidate(hwnd, &b);
    const int paints = host_.PaintCount(hwnd);
    PumpFor(150);
    EXPECT_EQ(host_.PaintCount(hwnd), paints) << "a hidden window is not painted";

    ::ShowWindow(static_cast<HWND>(hwnd), SW_SHOWNA);
    ASSERT_TRUE(PumpUntil([&] { return host_.PaintCount(hwnd) > paints; }));
    EXPECT_EQ(host_.BackBuffer(hwnd)->PixelAt(50, 60), 0xFFF02020u) << "all of the left half";
    EXPECT_EQ(host_.BackBuffer(hwnd)->PixelAt(110, 10), 0xFF20F020u) << "all of the right half";
    host_.DestroyNativeWindow(hwnd);
  }
}

TEST_F(WinHostTest, LayeredWindowShowsItsPixelsWithPerPixelAlpha) {
  TestProc proc(host_);
  Color fill = 0xFF0000FF;
  std::vector<Rect> dirties;
  // An opaque left half; the right half stays clear.
  PaintFilled(proc, fill, {0, 0, 100, 120}, dirties);
  WindowHandle hwnd = ShowLayered(proc, {300, 300, 500, 420});
  ASSERT_TRUE(hwnd) << "a layered window made, shown and painted";
  EXPECT_EQ(dirties.back(), (Rect{0, 0, 200, 120}));
  // The X server shows the window's pixels a while after the update.
  PumpUntil([&] { return ScreenPixel(340, 360) == RGB(0, 0, 255); }, 3000);
  EXPECT_EQ(ScreenPixel(340, 360), RGB(0, 0, 255)) << "the opaque part is on screen";

  // A part repainted later: the draw is told exactly that part (the system's
  // paint rectangle of a layered window cannot be trusted), and only it
  // changes on screen.
  fill = 0xFFFF0000;
  const Rect part{0, 0, 50, 50};
  host_.Invalidate(hwnd, &part);
  const int paints = host_.PaintCount(hwnd);
  ASSERT_TRUE(PumpUntil([&] { return host_.PaintCount(hwnd) > paints; }));
  EXPECT_EQ(dirties.back(), part);
  PumpUntil([&] { return ScreenPixel(310, 310) == RGB(255, 0, 0); }, 3000);
  EXPECT_EQ(ScreenPixel(310, 310), RGB(255, 0, 0));
  EXPECT_EQ(ScreenPixel(340, 400), RGB(0, 0, 255));
  EXPECT_EQ(host_.FailedPresents(), 0);
  host_.DestroyNativeWindow(hwnd);
}

// A layered window's invalidations leave the system's update region alone:
// the host's own message paints them, all that came before it in one paint,
// and UpdateNow paints them at once, after which the message paints nothing.
TEST_F(WinHostTest, LayeredWindowPaintsThroughTheHostsOwnMessage) {
  host_.SetFramePacingForTesting(false);
  TestProc proc(host_);
  Color fill = 0xFF0000FF;
  std::vector<Rect> dirties;
  PaintFilled(proc, fill, {0, 0, 200, 120}, dirties);
  WindowHandle hwnd = ShowLayered(proc, {300, 300, 500, 420});
  ASSERT_TRUE(hwnd) << "a layered window made, shown and painted";
  PumpFor(50);
  const HWND window = static_cast<HWND>(hwnd);

  fill = 0xFFFF0000;
  const Rect a{0, 0, 20, 20}, b{100, 60, 120, 80};
  host_.Invalidate(hwnd, &a);
  host_.Invalidate(hwnd, &b);
  EXPECT_FALSE(GetUpdateRect(window, nullptr, FALSE)) << "no system invalidation";
  const size_t draws = dirties.size();
  const int wmPaints = proc.Count(kMsgPaint);
  ASSERT_TRUE(PumpUntil([&] { return dirties.size() > draws; }));
  PumpFor(50);
  EXPECT_EQ(dirties.size(), draws + 2) << "both parts in one paint, each drawn on its own";
  EXPECT_EQ(proc.Count(kMsgPaint), wmPaints + 1);
  EXPECT_EQ(host_.BackBuffer(hwnd)->PixelAt(110, 70), 0xFFFF0000u);

  fill = 0xFF00FF00;
  host_.Invalidate(hwnd, &a);
  host_.UpdateNow(hwnd);
  EXPECT_EQ(dirties.size(), draws + 3) << "painted before UpdateNow returns";
  EXPECT_EQ(dirties.back(), a);
  EXPECT_EQ(host_.BackBuffer(hwnd)->PixelAt(10, 10), 0xFF00FF00u);
  PumpFor(100);
  EXPECT_EQ(dirties.size(), draws + 3) << "the message that follows has nothing left to paint";
  EXPECT_EQ(host_.FailedPresents(), 0);
  host_.DestroyNativeWindow(hwnd);
  host_.SetFramePacingForTesting(true);
}

// A layered window pushes only repaints that change pixels, and at most one
// frame every 100 ms: a change right after a frame waits for the interval
// (with whatever else changed meanwhile) unless input came.
TEST_F(WinHostTest, LayeredWindowPushesOnlyChangesAndPacesItsFrames) {
  TestProc proc(host_);
  Color fill = 0xFF0000FF;
  std::vector<Rect> dirties;
  PaintFilled(proc, fill, {0, 0, 100, 120}, dirties);
  WindowHandle hwnd = ShowLayered(proc, {300, 300, 500, 420});
  ASSERT_TRUE(hwnd) << "a layered window made, shown and painted";
  PumpFor(150);  // past the frame interval

  // Unchanged: drawn, not pushed.
  const int paints = host_.PaintCount(hwnd);
  const size_t draws = dirties.size();
  host_.Invalidate(hwnd, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return dirties.size() > draws; }));
  EXPECT_EQ(host_.PaintCount(hwnd), paints);
  EXPECT_EQ(host_.SkippedPaints(hwnd), 1);

  // Changed: pushed at once (the last frame is long past).
  fill = 0xFFFF0000;
  const Rect top{0, 0, 200, 20};
  host_.Invalidate(hwnd, &top);
  ASSERT_TRUE(PumpUntil([&] { return host_.PaintCount(hwnd) > paints; }));
  const DWORD pushedAt = GetTickCount();

  // Two more changes right after it share one frame, 100 ms after the last.
  fill = 0xFF00FF00;
  const Rect a{0, 30, 50, 40}, b{0, 80, 50, 90};
  host_.Invalidate(hwnd, &a);
  PumpFor(20);
  host_.Invalidate(hwnd, &b);
  ASSERT_TRUE(PumpUntil([&] { return host_.PaintCount(hwnd) > paints + 1; }, 2000));
  EXPECT_GE(GetTickCount() - pushedAt, 90u);
  EXPECT_EQ(host_.PaintCount(hwnd), paints + 2);
  EXPECT_EQ(dirties.back(), (Rect{0, 30, 50, 90}));
  EXPECT_EQ(host_.BackBuffer(hwnd)->PixelAt(10, 85), 0xFF00FF00u);
  EXPECT_EQ(host_.FailedPresents(), 0);
  host_.DestroyNativeWindow(hwnd);
}

// Small changes of a layered window (an animated bar) reach the screen
// through a patch popup laid over them, which the user never notices: the
// screen shows the latest pixels, clicks fall through to the window, the
// owner's own dialogs stay above it, and it is gone before the window moves,
// leaving the window showing the same pixels.
TEST_F(WinHostTest, LayeredWindowShowsSmallChangesThroughAPatch) {
  TestProc proc(host_);
  const Rect bar{20, 150, 220, 158}, below{20, 160, 220, 170};
  Color barColor = 0xFF00FF00, belowColor = 0xFF0000FF;
  PaintWith(proc, [&](ICanvas& canvas, const Rect&) {
    canvas.FillRect({0, 0, 300, 200}, 0xFF0000FF);
    canvas.FillRect(bar, barColor);
    canvas.FillRect(below, belowColor);
  });
  WindowHandle hwnd = ShowLayered(proc, {200, 200, 500, 400});
  ASSERT_TRUE(hwnd) << "a layered window made, shown and painted";
  EXPECT_FALSE(host_.PatchWindowForTesting(hwnd)) << "a whole frame goes to the window";

  const Color colors[] = {0xFFFF0000, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF};
  const COLORREF onScreen[] = {RGB(255, 0, 0), RGB(255, 255, 0), RGB(0, 255, 255), RGB(255, 0, 255)};
  auto animate = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      barColor = colors[i % 4];
      const int paints = host_.PaintCount(hwnd);
      host_.Invalidate(hwnd, &bar);
      ASSERT_TRUE(PumpUntil([&] { return host_.PaintCount(hwnd) > paints; }));
      PumpUntil([&] { return ScreenPixel(400, 354) == onScreen[i % 4]; }, 3000);
      ASSERT_EQ(ScreenPixel(400, 354), onScreen[i % 4]) << "frame " << i;
    }
  };

  // An owned dialog over the bar's left end: a patch shown now would cover
  // it, so the window takes the frames.
  TestProc dialogProc(host_);
  PaintWith(dialogProc, [&](ICanvas& canvas, const Rect&) { canvas.FillRect({0, 0, 60, 60}, 0xFFFFFFFF); });
  auto openDialog = [&] {
    WindowHandle dialog = Create(dialogProc, {200, 330, 260, 390}, kWsExLayered, hwnd);
    EXPECT_TRUE(dialog);
    host_.ShowWindow(dialog, kSwShowNormal);
    EXPECT_TRUE(PumpUntil([&] { return host_.PaintCount(dialog) >= 1; }));
    return dialog;
  };
  WindowHandle dialog = openDialog();
  animate(2);
  EXPECT_FALSE(host_.PatchWindowForTesting(hwnd));
  EXPECT_EQ(ScreenPixel(230, 354), RGB(255, 255, 255));
  host_.DestroyNativeWindow(dialog);

  // Nothing above the window: the bar goes through the patch.
  animate(4);
  HWND patch = static_cast<HWND>(host_.PatchWindowForTesting(hwnd));
  ASSERT_TRUE(patch);
  EXPECT_TRUE(IsWindowVisible(patch));
  RECT where{};
  GetWindowRect(patch, &where);
  EXPECT_EQ((Rect{where.left, where.top, where.right, where.bottom}), (Rect{220, 350, 420, 358}));
  EXPECT_EQ(GetWindow(patch, GW_HWNDNEXT), static_cast<HWND>(hwnd)) << "directly above its window";
  EXPECT_EQ(ScreenPixel(230, 354), RGB(255, 0, 255));
  EXPECT_EQ(ScreenPixel(300, 250), RGB(0, 0, 255));

  // A dialog opened over the patch stays above it while the bar goes on,
  // and when the patch grows to take in another change.
  dialog = openDialog();
  animate(3);
  EXPECT_TRUE(host_.PatchWindowForTesting(hwnd));
  EXPECT_EQ(ScreenPixel(230, 354), RGB(255, 255, 255)) << "the owner's dialog stays above the patch";
  belowColor = 0xFF800000;
  host_.Invalidate(hwnd, &below);
  animate(3);
  GetWindowRect(patch, &where);
  EXPECT_EQ(where.bottom, 370) << "the patch grew";
  PumpFor(100);
  EXPECT_EQ(ScreenPixel(230, 354), RGB(255, 255, 255)) << "the owner's dialog stays above the grown patch";
  host_.DestroyNativeWindow(dialog);

  // A click on the bar reaches the window.
  SetWindowPos(static_cast<HWND>(hwnd), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetForegroundWindow(static_cast<HWND>(hwnd));
  ASSERT_TRUE(ClickUntilArrived(proc, 400, 354)) << "the click did not reach the window";
  EXPECT_EQ(PointFromParam(proc.Last(kMsgLButtonDown)->lParam), (Point{200, 154}));
  // No patch lies under the mouse, not even while the bar goes on under it:
  // a click there must reach the window.
  EXPECT_FALSE(host_.PatchWindowForTesting(hwnd)) << "the mouse came over the patch";
  animate(2);
  EXPECT_FALSE(host_.PatchWindowForTesting(hwnd)) << "a change under the mouse went to the patch";
  SetCursorPos(700, 700);
  PumpFor(100);
  animate(3);  // ends on the colour the move below expects
  EXPECT_TRUE(host_.PatchWindowForTesting(hwnd)) << "away from the mouse the patch comes back";

  // The window moves: the patch is taken down first, and the window shows
  // the bar's latest pixels at its new place.
  host_.SetWindowPos(hwnd, 250, 260, 0, 0, kSwpNoSize | kSwpNoZOrder | kSwpNoActivate);
  EXPECT_FALSE(IsWindowVisible(patch));
  EXPECT_FALSE(host_.PatchWindowForTesting(hwnd));
  PumpUntil([&] { return ScreenPixel(450, 414) == RGB(0, 255, 255); }, 3000);
  EXPECT_EQ(ScreenPixel(450, 414), RGB(0, 255, 255));
  EXPECT_EQ(ScreenPixel(400, 354), RGB(0, 0, 255)) << "nothing left behind at the old place";
  EXPECT_EQ(host_.FailedPresents(), 0);
  host_.DestroyNativeWindow(hwnd);
}

// The patch shows a skinned window's animations only where its pixels are
// opaque: a large fading picture and the bar go through it together, a
// change on the translucent rim goes to the window, the patch comes back
// above the window when the window is raised over another one, it draws its
// pixels again whenever the system asks, and it goes when pixels under it
// turn translucent.
TEST_F(WinHostTest, ThePatchLiesOnlyOverOpaquePixelsAndRepaintsWhenAsked) {
  TestProc proc(host_);
  const Rect body{10, 10, 290, 190}, picture{20, 20, 280, 120}, bar{20, 150, 280, 158}, rim{0, 0, 300, 10};
  Color pictureColor = 0xFF0000FF, barColor = 0xFF00FF00, rimColor = 0x80000000;
  bool barOnBody = true;  // else the bar lies over the translucent background
  PaintWith(proc, [&](ICanvas& canvas, const Rect&) {
    canvas.FillRect({0, 0, 300, 200}, 0x40000000);
    canvas.FillRect(rim, rimColor);
    canvas.FillRect({body.left, body.top, body.right, bar.top}, 0xFFFFFFFF);
    canvas.FillRect({body.left, bar.bottom, body.right, body.bottom}, 0xFFFFFFFF);
    if (barOnBody) canvas.FillRect({body.left, bar.top, body.right, bar.bottom}, 0xFFFFFFFF);
    canvas.FillRect(picture, pictureColor);
    canvas.FillRect(bar, barColor);
  });
  WindowHandle hwnd = ShowLayered(proc, {200, 200, 500, 400});
  ASSERT_TRUE(hwnd) << "a layered window made, shown and painted";
  auto frame = [&](const Rect& part) {
    const int paints = host_.PaintCount(hwnd);
    host_.Invalidate(hwnd, &part);
    ASSERT_TRUE(PumpUntil([&] { return host_.PaintCount(hwnd) > paints; }));
  };
  auto patchRect = [&] {
    RECT r{};
    GetWindowRect(static_cast<HWND>(host_.PatchWindowForTesting(hwnd)), &r);
    return Rect{r.left, r.top, r.right, r.bottom};
  };

  barColor = 0xFFFF0000;
  frame(bar);
  pictureColor = 0xFF00FFFF;
  frame(picture);
  ASSERT_TRUE(host_.PatchWindowForTesting(hwnd));
  EXPECT_EQ(patchRect(), Union(picture, bar).Offset(200, 200)) << "the picture and the bar in one patch";
  PumpUntil([&] { return ScreenPixel(300, 250) == RGB(0, 255, 255); }, 3000);
  EXPECT_EQ(ScreenPixel(300, 250), RGB(0, 255, 255));
  EXPECT_EQ(ScreenPixel(300, 354), RGB(255, 0, 0));

  // The rim changes: the window takes it, and the patch stays where it was.
  rimColor = 0x80202020;
  frame(rim);
  EXPECT_EQ(patchRect(), Union(picture, bar).Offset(200, 200));

  // Another program's window comes over the window, then the window is
  // brought back to the top: the patch comes back with it, above it.
  HWND other = CreateWindowExW(0, L"Static", L"", WS_POPUP | WS_VISIBLE, 150, 150, 400, 300, nullptr, nullptr,
                               nullptr, nullptr);
  ASSERT_TRUE(other);
  PumpUntil([&] { return ScreenPixel(300, 250) != RGB(0, 255, 255); }, 3000);
  SetWindowPos(static_cast<HWND>(hwnd), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  PumpUntil([&] { return ScreenPixel(300, 250) == RGB(0, 255, 255); }, 3000);
  EXPECT_EQ(ScreenPixel(300, 250), RGB(0, 255, 255)) << "the patch's pixels, not the window's older ones";
  DestroyWindow(other);
  pictureColor = 0xFFFFFF00;
  frame(picture);
  barColor = 0xFF00FF00;
  frame(bar);
  ASSERT_TRUE(host_.PatchWindowForTesting(hwnd));
  EXPECT_EQ(patchRect(), Union(picture, bar).Offset(200, 200));
  PumpUntil([&] { return ScreenPixel(300, 250) == RGB(255, 255, 0); }, 3000);
  EXPECT_EQ(ScreenPixel(300, 250), RGB(255, 255, 0));

  // The popup's pixels are lost (Windows may drop a covered window's
  // pixels; Wine keeps them): asked to paint, it draws them again.
  HWND patch = static_cast<HWND>(host_.PatchWindowForTesting(hwnd));
  HDC dc = GetDC(patch);
  RECT all{0, 0, 400, 400};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  ReleaseDC(patch, dc);
  PumpUntil([&] { return ScreenPixel(300, 250) == RGB(0, 0, 0); }, 3000);
  ASSERT_EQ(ScreenPixel(300, 250), RGB(0, 0, 0));
  RedrawWindow(patch, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  PumpUntil([&] { return ScreenPixel(300, 250) == RGB(255, 255, 0); }, 3000);
  EXPECT_EQ(ScreenPixel(300, 250), RGB(255, 255, 0));
  EXPECT_EQ(ScreenPixel(390, 310), RGB(255, 255, 0));

  // The bar fades out to translucent: the patch, which cannot show that, is
  // taken away and the window shows it all.
  barColor = 0x80008000;
  barOnBody = false;
  frame(bar);
  EXPECT_FALSE(host_.PatchWindowForTesting(hwnd));
  EXPECT_FALSE(IsWindowVisible(patch));
  PumpUntil([&] { return ScreenPixel(300, 250) == RGB(255, 255, 0); }, 3000);
  EXPECT_EQ(ScreenPixel(300, 250), RGB(255, 255, 0)) << "the window shows what the patch had shown";
  EXPECT_EQ(host_.FailedPresents(), 0);
  host_.DestroyNativeWindow(hwnd);
}

}  // namespace
}  // namespace SkinUI
