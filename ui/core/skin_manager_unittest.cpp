// The manager: name registration and removal, notification delivery, control
// timers.
#include "ui/core/skin_manager.h"

#include <gtest/gtest.h>

#include "ui/control/button.h"
#include "ui/control/container.h"
#include "ui/testing/skin_test_util.h"
#include "ui/testing/zip_writer.h"

namespace SkinUI {
namespace {

using testing::Seen;
using testing::TestWindow;
using testing::UsePackage;

// Takes the recorded notices by value, so the caller's vector is untouched, and drops every entry
// of one type. This lets a comparison ignore a "windowinit" that a pump may also have recorded.
std::vector<Seen> Without(std::vector<Seen> seen, std::wstring_view type) {
  std::erase_if(seen, [&](const Seen& s) { return s.type == type; });
  return seen;
}

TEST(NameRegistrationTest, LaterInTheDepthFirstWalkWins) {
  UsePackage({{"xml/t.xml", R"(<Window size="300,200">
    <VerticalLayout name="root">
      <Label name="dup" text="first"/>
      <HorizontalLayout name="dup"><Label name="dup" text="inner"/></HorizontalLayout>
      <VerticalLayout name="box"><Label name="twin" text="child"/></VerticalLayout>
      <Label name="twin" text="sibling"/>
      <VerticalLayout name="nest"><Label name="nest" text="child of nest"/></VerticalLayout>
    </VerticalLayout></Window>)"}});
  HeadlessHost host(HeadlessHost::Clock::kVirtual);
  TestWindow wnd(L"xml/t.xml");
  ASSERT_TRUE(wnd.CreateOn(host));
  // Children come before their container, so the container named "dup" is
  // met after its child and after the earlier sibling.
  EXPECT_EQ(wnd.Find(L"dup")->GetClass(), L"HorizontalLayoutUI");
  EXPECT_EQ(wnd.Find(L"twin")->GetText(), L"sibling");
  // The inner Label "nest" is met before its container, so the container, which comes later, keeps
  // the name.
  EXPECT_EQ(wnd.Find(L"nest")->GetClass(), L"VerticalLayoutUI");
  // A name that was never registered gives null.
  EXPECT_EQ(wnd.Find(L"nobody"), nullptr);
  EXPECT_EQ(wnd.Find(L"ROOT"), nullptr);  // names are case-sensitive
}

TEST(NameRegistrationTest, RemovingAControlDropsOnlyItsOwnEntry) {
  UsePackage({{"xml/t.xml", R"(<Window size="300,200"><VerticalLayout name="root">
      <Label name="a" text="1"/><Label name="a" text="2"/><Button name="b"/></VerticalLayout></Window>)"}});
  HeadlessHost host(HeadlessHost::Clock::kVirtual);
  TestWindow wnd(L"xml/t.xml");
  ASSERT_TRUE(wnd.CreateOn(host));
  auto* root = static_cast<CContainerUI*>(wnd.Find(L"root"));
  // Item 0 is the Label with text "1". The registry holds the later Label, "2", because the later
  // name wins.
  CControlUI* first = root->GetItemAt(0);
  CControlUI* second = wnd.Find(L"a");
  ASSERT_EQ(second->GetText(), L"2");
  root->Remove(first);  // not the registered one: the entry stays
  EXPECT_EQ(wnd.Find(L"a"), second);
  // Removing the registered control leaves "a" mapped to nothing, because the other "a" is already
  // gone.
  root->Remove(second);
  EXPECT_EQ(wnd.Find(L"a"), nullptr);

  // A control added later is registered at once; its name set afterwards is not.
  auto* added = root->AddChild(std::make_unique<CButtonUI>());
  added->SetName(L"late");
  EXPECT_EQ(wnd.Find(L"late"), nullptr);
  auto named = std::make_unique<CButtonUI>();
  named->SetName(L"early");
  // AddChild takes ownership and returns the added control typed as a CButtonUI*. After the move,
  // `named` is empty and must not be used.
  CButtonUI* raw = root->AddChild(std::move(named));
  EXPECT_EQ(wnd.Find(L"early"), raw);
}

// Appends "tag:type" to a log shared by several notifiers, so the order of delivery across all of
// them can be compared. The log is held by reference and must outlive the notifier.
class RecordingNotifier : public INotifyUI {
 public:
  explicit RecordingNotifier(std::vector<std::wstring>& log, std::wstring tag) : log_(log), tag_(std::move(tag)) {}
  void Notify(NotifyMsg& msg) override { log_.push_back(tag_ + L":" + msg.strType); }

 private:
  std::vector<std::wstring>& log_;
  std::wstring tag_;
};

TEST(NotificationTest, ListenersFirstThenNotifiersInRegistrationOrder) {
  SkinManager pm;
  auto root = std::make_unique<CVerticalLayoutUI>();
  auto* button = root->AddChild(std::make_unique<CButtonUI>());
  pm.AttachDialog(std::move(root));
  std::vector<std::wstring> log;
  RecordingNotifier one(log, L"one"), two(log, L"two");
  pm.AddNotifier(&one);
  pm.AddNotifier(&two);
  // Registering the same notifier again is refused, so it is not called twice per notice.
  EXPECT_FALSE(pm.AddNotifier(&one));
  button->OnNotify.push_back([&](NotifyMsg& msg) { log.push_back(L"listener:" + msg.strType); });
  button->Activate();
  // The control's own OnNotify listener runs first. The notifiers then follow in the order they
  // were added.
  EXPECT_EQ(log, (std::vector<std::wstring>{L"listener:click", L"one:click", L"two:click"}));
}

TEST(NotificationTest, DelayedNoticesArriveAfterTheCurrentMessageAndLoseRemovedSenders) {
  UsePackage({{"xml/t.xml", R"(<Window size="300,200"><VerticalLayout name="root">
      <Button name="stay"/><Button name="go"/></VerticalLayout></Window>)"}});
  HeadlessHost host(HeadlessHost::Clock::kVirtual);
  TestWindow wnd(L"xml/t.xml");
  ASSERT_TRUE(wnd.CreateOn(host));
  // This pump handles what creation queued. The clear then starts the record empty.
  SkinManager::PumpPending(host);
  wnd.seen.clear();
  SkinManager& pm = wnd.GetManager();
  // The last argument true queues the notice until pending messages are pumped. false delivers it
  // at once, which is why "now" is the only notice seen at this point, even though it was sent
  // last.
  pm.SendNotice(wnd.Find(L"stay"), L"later1", 1, 0, true);
  pm.SendNotice(wnd.Find(L"go"), L"later2", 2, 0, true);
  pm.SendNotice(wnd.Find(L"stay"), L"now", 3, 0, false);
  EXPECT_EQ(wnd.seen, (std::vector<Seen>{{L"now", L"stay", 3, 0}}));
  // "go" is removed while its queued notice is still waiting.
  static_cast<CContainerUI*>(wnd.Find(L"root"))->Remove(wnd.Find(L"go"));
  SkinManager::PumpPending(host);
  // The delayed notices arrive in the order they were sent. The notice whose sender was removed is
  // dropped, not delivered.
  EXPECT_EQ(Without(wnd.seen, L"windowinit"), (std::vector<Seen>{{L"now", L"stay", 3, 0}, {L"later1", L"stay", 1, 0}}));
}

TEST(NotificationTest, WindowInitIsSentOnceAtTheFirstPaint) {
  UsePackage({{"xml/t.xml", R"(<Window size="300,200"><VerticalLayout name="root"/></Window>)"}});
  HeadlessHost host(HeadlessHost::Clock::kVirtual);
  TestWindow wnd(L"xml/t.xml");
  ASSERT_TRUE(wnd.CreateOn(host));
  // Creating the window alone delivers nothing, because windowinit waits for the first paint.
  EXPECT_TRUE(wnd.seen.empty());
  SkinManager::PumpPending(host);
  // Invalidating forces a second paint. Two paints still give only one windowinit, whose sender is
  // the root.
  host.Invalidate(wnd.GetHWND(), nullptr);
  SkinManager::PumpPending(host);
  EXPECT_EQ(host.PaintCount(wnd.GetHWND()), 2);
  EXPECT_EQ(wnd.seen, (std::vector<Seen>{{L"windowinit", L"root", 0, 0}}));
}

// A control that counts its timer events with their times.
class TickingControl : public CControlUI {
 public:
  explicit TickingControl(HeadlessHost& host) : host_(host) {}
  // Only timer id 7 is consumed, and it records the host's virtual tick. Other ids go to the base
  // class, which turns them into a "timer" notification (see the removal test below).
  void DoEvent(EventUI& event) override {
    if (event.type == EventType::kTimer && event.wParam == 7) {
      ticks.push_back(host_.TickCount());
      return;
    }
    CControlUI::DoEvent(event);
  }
  std::vector<uint32_t> ticks;

 private:
  HeadlessHost& host_;
};

class ControlTimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UsePackage({{"xml/t.xml", R"(<Window size="300,200"><VerticalLayout name="root"/></Window>)"}});
    // `host` is declared before `wnd`, so it is built first and destroyed last, outliving the
    // window.
    ASSERT_TRUE(wnd.CreateOn(host));
    auto owned = std::make_unique<TickingControl>(host);
    owned->SetName(L"ticker");
    // The control is added after creation, so it is registered at once under the name set before
    // the add.
    ticker = static_cast<CContainerUI*>(wnd.Find(L"root"))->AddChild(std::move(owned));
    // This pump and clear keep the creation notices, such as windowinit, out of every test's
    // record.
    SkinManager::PumpPending(host);
    wnd.seen.clear();
  }
  // Runs the virtual clock for `ms`, handling every message on the way.
  void Run(uint32_t ms) {
    const uint32_t end = host.TickCount() + ms;
    for (;;) {
      SkinManager::PumpPending(host);
      uint32_t due = 0;
      // The loop stops when no timer is pending or the next one is due after `end`. `due` is an
      // absolute tick.
      if (!host.NextTimerDue(due) || due > end) break;
      // The clock steps exactly to each due time, so every firing is pumped at its own tick. For a
      // 100 ms timer and Run(300), the firings are handled at 100, 200 and 300.
      host.AdvanceClock(due - host.TickCount());
    }
    // Whatever remains of `ms` is then run without firings. This keeps the clock at exactly `end`,
    // even when the last timer fell earlier.
    host.AdvanceClock(end - host.TickCount());
    SkinManager::PumpPending(host);
  }

  HeadlessHost host{HeadlessHost::Clock::kVirtual};
  TestWindow wnd{L"xml/t.xml"};
  TickingControl* ticker = nullptr;
};

TEST_F(ControlTimerTest, RestartingARunningTimerKeepsItsFirstPeriod) {
  SkinManager& pm = wnd.GetManager();
  EXPECT_TRUE(pm.SetControlTimer(ticker, 7, 100));
  // Setting the timer again while it runs returns false and keeps the 100 ms period.
  EXPECT_FALSE(pm.SetControlTimer(ticker, 7, 30));  // still running: unchanged
  Run(300);
  EXPECT_EQ(ticker->ticks, (std::vector<uint32_t>{100, 200, 300}));

  const auto nativeId = pm.NativeTimerId(ticker, 7);
  EXPECT_TRUE(pm.KillControlTimer(ticker, 7));
  // The timer is killed at tick 300, and this run ends at 500 with no new ticks.
  Run(200);
  EXPECT_EQ(ticker->ticks.size(), 3u);
  // Restarted at tick 500 with a 50 ms period, it fires at 550 and 600 within the next Run(100).
  EXPECT_TRUE(pm.SetControlTimer(ticker, 7, 50));  // killed: the new period applies
  // The timer pair keeps its native id after the kill.
  EXPECT_EQ(pm.NativeTimerId(ticker, 7), nativeId);
  Run(100);
  EXPECT_EQ(ticker->ticks, (std::vector<uint32_t>{100, 200, 300, 550, 600}));
}

TEST_F(ControlTimerTest, NativeIdsCountUpModulo255AndSkipHeldIds) {
  SkinManager& pm = wnd.GetManager();
  std::vector<std::unique_ptr<CControlUI>> others;
  ASSERT_TRUE(pm.SetControlTimer(ticker, 7, 10));
  EXPECT_EQ(pm.NativeTimerId(ticker, 7), 1u);
  // These 253 timers take native ids 2 through 254, since the first timer took 1.
  for (uint32_t id = 100; id < 100 + 253; ++id) ASSERT_TRUE(pm.SetControlTimer(ticker, id, 10)) << id;
  EXPECT_EQ(pm.NativeTimerId(ticker, 100 + 252), 254u);
  ASSERT_TRUE(pm.SetControlTimer(ticker, 1, 10));
  EXPECT_EQ(pm.NativeTimerId(ticker, 1), 0u);  // (254 + 1) mod 255
  // Ids 0 through 254 are now all in use, 255 of them, so no native id is free for another timer.
  EXPECT_FALSE(pm.SetControlTimer(ticker, 2, 10));  // every native id is held
  // Kills every timer of the control, so none outlives the test.
  pm.KillControlTimers(ticker);
}

TEST_F(ControlTimerTest, UnconsumedTimerBecomesANotificationAndRemovalStopsTimers) {
  SkinManager& pm = wnd.GetManager();
  ASSERT_TRUE(pm.SetControlTimer(ticker, 9, 100));
  Run(100);
  // Id 9 is not consumed by the control, so the manager reports it as a "timer" notice. The notice
  // carries the control's name and the id in the first value.
  EXPECT_EQ(wnd.seen, (std::vector<Seen>{{L"timer", L"ticker", 9, 0}}));
  static_cast<CContainerUI*>(wnd.Find(L"root"))->Remove(ticker);
  uint32_t due = 0;
  // Removing the control removes all its pending native timers.
  EXPECT_FALSE(host.NextTimerDue(due));
  Run(500);
  EXPECT_EQ(wnd.seen.size(), 1u);
}

TEST(WindowlessManagerTest, TimersNeedAWindow) {
  SkinManager pm;
  auto root = std::make_unique<CVerticalLayoutUI>();
  CControlUI* raw = root.get();
  pm.AttachDialog(std::move(root));
  // A manager never bound to a window refuses timers.
  EXPECT_FALSE(pm.SetControlTimer(raw, 1, 10));
}


// Above 96 DPI a window draws each image from its 2x version when the skin
// has one of exactly twice the size, else the 1x image enlarged; a 2x image
// of the wrong size is not used.
TEST(ImagesAtScaleTest, TheSharpVersionWhereTheSkinHasARightOne) {
  UsePackage({{"xml/t.xml",
               "<Window size=\"100,60\"><VerticalLayout>"
               "<Control name=\"a\" bkimage=\"img/a.png\" height=\"20\"/>"
               "<Control name=\"b\" bkimage=\"img/b.png\" height=\"20\"/>"
               "<Control name=\"c\" bkimage=\"img/c.png\" height=\"20\"/>"
               "</VerticalLayout></Window>"},
              {"img/a.png", testing::FakePng(10, 6)},
              {"img2x/a.png", testing::FakePng(20, 12)},
              {"img/b.png", testing::FakePng(10, 6)},
              {"img/c.png", testing::FakePng(10, 6)},
              {"img2x/c.png", testing::FakePng(22, 12)}});
  // Each case gives the expected image path and source rectangle per control at one DPI. At 144
  // DPI (1.5×), a's 20×12 2x image is read from a 15×9 region, which is its 10×6 size times 1.5. b
  // has no 2x image. c's 2x image is 22×12 rather than 20×12, so both b and c keep the 1x file.
  struct Case {
    uint32_t dpi;
    std::wstring a, b, c;
    Rect aSource, bSource;
  } cases[] = {
      {96, L"img/a.png", L"img/b.png", L"img/c.png", {0, 0, 10, 6}, {0, 0, 10, 6}},
      {144, L"img2x/a.png", L"img/b.png", L"img/c.png", {0, 0, 15, 9}, {0, 0, 10, 6}},
      {192, L"img2x/a.png", L"img/b.png", L"img/c.png", {0, 0, 20, 12}, {0, 0, 10, 6}},
  };
  for (const Case& c : cases) {
    // Each case uses a fresh host, so the DPI is set before the window is created.
    HeadlessHost host{HeadlessHost::Clock::kVirtual};
    host.SetDpiForTesting(c.dpi);
    TestWindow wnd{L"xml/t.xml"};
    ASSERT_TRUE(wnd.CreateOn(host));
    SkinManager::PumpPending(host);
    const auto images = testing::RecordsOf(host.LastFrame(wnd.GetHWND()), DrawRecord::Kind::kImage);
    ASSERT_EQ(images.size(), 3u) << c.dpi;
    EXPECT_EQ(images[0].image, c.a) << c.dpi;
    EXPECT_EQ(images[0].source, c.aSource) << c.dpi;
    EXPECT_EQ(images[1].image, c.b) << c.dpi;
    EXPECT_EQ(images[1].source, c.bSource) << c.dpi;
    EXPECT_EQ(images[2].image, c.c) << c.dpi;
    const DpiScale scale(c.dpi);
    // b occupies the second 20-pixel row, y 20 to 40. That rectangle is compared after conversion
    // to device pixels at this DPI.
    EXPECT_EQ(images[1].rect, scale.ToDevice(Rect{0, 20, 100, 40})) << c.dpi;
    // Closing the window and pumping ends it before its host goes out of scope.
    wnd.Close(0);
    SkinManager::PumpPending(host);
  }
}

}  // namespace
}  // namespace SkinUI
