/*
 * Checks the single-instance decision against a recording fake, comparing each case's result and
 * its exact call sequence. It then runs this platform's real guard twice. In the first run, a
 * second holder is refused until the first holder is destroyed. In the second, of twenty threads
 * starting at once exactly one may run.
 */
#include "app/single_instance.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/base/strings.h"

namespace {

using app::IInstanceSystem;

// Records the calls of the check and answers as the case says.
class FakeSystem : public IInstanceSystem {
 public:
  uint32_t createError = 0;
  bool hasWindow = false;
  bool visible = false;
  ShowResult show{true, 0};
  std::vector<std::string> calls;
  std::wstring eventName;

  uint32_t CreateGuardEvent(const std::wstring& name) override {
    eventName = name;
    calls.push_back("create");
    return createError;
  }
  Window FindProductWindow(const std::wstring& className) override {
    calls.push_back("find " + base::WideToUtf8(className));
    // Any non-null pointer serves as the window, so the fake returns itself.
    return hasWindow ? this : nullptr;
  }
  bool IsVisible(Window) override {
    calls.push_back("visible?");
    return visible;
  }
  ShowResult ShowNormal(Window) override {
    calls.push_back("show");
    return show;
  }
  void SendRestore(Window) override { calls.push_back("restore"); }
  void BringForward(Window) override { calls.push_back("forward"); }
};

TEST(SingleInstanceTest, DecisionsAndWindowActions) {
  using Calls = std::vector<std::string>;
  struct Case {
    const char* name;
    uint32_t createError;
    bool hasWindow, visible;
    IInstanceSystem::ShowResult show;
    bool mayRun;
    Calls calls;
  };
  // Each row gives the create error, whether a window exists, its visibility, ShowNormal's answer,
  // the expected decision and the expected calls. Errors 1450 and 5 are failures other than 183,
  // so no window is looked up.
  const Case cases[] = {
      {"new event", 0, true, false, {true, 0}, true, {"create"}},
      {"creation failed", 1450, true, false, {true, 0}, false, {"create"}},
      {"access denied to the event", 5, true, false, {true, 0}, false, {"create"}},
      {"taken, no product window", 183, false, false, {true, 0}, false,
       {"create", "find QIRAMainWndCls"}},
      {"taken, visible window", 183, true, true, {true, 0}, false,
       {"create", "find QIRAMainWndCls", "visible?", "forward"}},
      {"taken, hidden window", 183, true, false, {true, 0}, false,
       {"create", "find QIRAMainWndCls", "visible?", "show", "forward"}},
      {"taken, hidden window, show refused", 183, true, false, {true, 5}, false,
       {"create", "find QIRAMainWndCls", "visible?", "show", "restore", "forward"}},
      {"taken, show failed otherwise", 183, true, false, {true, 1400}, false,
       {"create", "find QIRAMainWndCls", "visible?", "show", "forward"}},
      {"taken, show returned non-zero with a stale denial", 183, true, false, {false, 5}, false,
       {"create", "find QIRAMainWndCls", "visible?", "show", "forward"}},
  };
  for (const Case& c : cases) {
    FakeSystem system;
    system.createError = c.createError;
    system.hasWindow = c.hasWindow;
    system.visible = c.visible;
    system.show = c.show;
    EXPECT_EQ(app::CheckSingleInstance(system), c.mayRun) << c.name;
    EXPECT_EQ(system.calls, c.calls) << c.name;
    EXPECT_EQ(system.eventName, L"Global\\{5DF6EEF4-E0BA-4A49-9DFF-090819B903D2}") << c.name;
  }
}

// The Linux stand-in: a name of this test process's own, so that parallel runs
// do not meet.
std::wstring TestGuid() {
  return L"{qira-guard-test-" + std::to_wstring(getpid()) + L"}";
}

TEST(SingleInstanceTest, SecondHolderIsRefusedUntilTheFirstHasGone) {
  auto first = std::make_unique<app::SystemInstanceGuard>();
  EXPECT_TRUE(app::CheckSingleInstance(*first, TestGuid()));
  {
    app::SystemInstanceGuard second;
    // The first guard still holds the lock or event here; the second guard's handle is released
    // when this block ends.
    EXPECT_FALSE(app::CheckSingleInstance(second, TestGuid()));
  }
  // Destroying the first guard releases its lock or closes the last event handle, so the third
  // start finds the name free again.
  first.reset();
  app::SystemInstanceGuard third;
  EXPECT_TRUE(app::CheckSingleInstance(third, TestGuid()));
}

TEST(SingleInstanceTest, OfTwentySimultaneousStartsExactlyOneRuns) {
  constexpr int kStarts = 20;
  std::vector<std::unique_ptr<app::SystemInstanceGuard>> guards;
  // All guards are built before any thread starts, so each thread only runs the check on its own
  // guard.
  for (int i = 0; i < kStarts; ++i) guards.push_back(std::make_unique<app::SystemInstanceGuard>());
  std::atomic<int> ready{0}, running{0};
  std::vector<std::thread> starts;
  for (int i = 0; i < kStarts; ++i) {
    starts.emplace_back([&, i] {
      ++ready;
      while (ready.load() < kStarts) std::this_thread::yield();  // all at once
      // Every guard lives until the test ends, so the winner's lock or event is still held while
      // the others check.
      if (app::CheckSingleInstance(*guards[i], TestGuid())) ++running;
    });
  }
  for (auto& t : starts) t.join();
  // More than one would mean the create-and-test step is not atomic across threads.
  EXPECT_EQ(running.load(), 1);
}

}  // namespace
