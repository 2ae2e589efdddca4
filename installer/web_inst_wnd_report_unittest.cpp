// The window with its own reporter, against the development server: what the
// reporting service receives, and how long the window's close waits for it.
#include <gtest/gtest.h>

#include <algorithm>

#include "installer/web_inst_wnd_test_fixture.h"
#include "report/http_reporter.h"

namespace installer {
namespace {

class WindowReportTest : public WebInstWndTest {
 protected:
  // Opens the window as start-up does, with the reporter of the real program
  // sending to the test's development server.
  void OpenReporting(bool show = true) {
    WindowSettings s{server_->BaseUrl(), L"http://lic/", L"http://contact/"};
    auto reporter = std::make_unique<CHttpAsyncReporter>(
        report::ReporterHosts{server_->BaseUrl(), server_->BaseUrl()});
    wnd_ = std::make_unique<CWebInstWnd>(s, std::move(reporter));
    CreateAndShow(show);
  }

  std::vector<long long> Codes() {
    std::vector<long long> codes;
    for (const auto& r : server_->Reports()) {
      EXPECT_TRUE(r.signatureOk) << r.problem;
      codes.push_back(r.code);
    }
    return codes;
  }
};

TEST_F(WindowReportTest, CloseSendsTheDestroyEventAndWaitsForIt) {
  WriteRequires({Variant("QIRA 标准版", "i7", 1)});
  OpenReporting();
  ASSERT_TRUE(PumpUntil([&] { return Page(L"tab_main") == 1; }));
  // 900001 has been sent and the reporter's worker waits again.
  auto& reporter = static_cast<CHttpAsyncReporter&>(wnd_->Reporter());  // the window makes this kind
  ASSERT_TRUE(PumpUntil([&] { return Codes().size() == 1 && reporter.IsIdleForTesting(); }));
  wnd_->PostClose(1);
  ASSERT_TRUE(PumpUntil([&] { return Gone(); }));
  // The window went only after 900003 had been answered.
  EXPECT_EQ(Codes(), (std::vector<long long>{900001, 900003}));
}

// Started beside the window's start, the machine check and the first report
// would slow its first appearance: they wait for its first frame.
TEST_F(WindowReportTest, TheCheckAndTheFirstReportWaitForTheFirstFrame) {
  WriteRequires({Variant("QIRA 标准版", "i7", 1)});
  OpenReporting(false);
  PumpFor(300ms);  // hidden: nothing is painted
  EXPECT_EQ(RequirementsRequests(), 0);
  EXPECT_TRUE(Codes().empty());
  wnd_->ShowWindow(true, true);
  ASSERT_TRUE(PumpUntil([&] { return Page(L"tab_main") == 1 && Codes().size() == 1; }));
  EXPECT_EQ(Codes(), (std::vector<long long>{900001}));
}

// Closed before its first frame, the window does not wait for it: the close
// is prompt and the machine check never starts.
TEST_F(WindowReportTest, WindowClosedBeforeItsFirstFrameDropsTheHeldWork) {
  WriteRequires({Variant("QIRA 标准版", "i7", 1)});
  OpenReporting(false);
  PumpFor(100ms);  // both workers are waiting for the frame
  const auto start = std::chrono::steady_clock::now();
  wnd_->PostClose(1);
  ASSERT_TRUE(PumpUntil([&] { return Gone(); }));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 900ms);  // not the workers' wait for the frame
  PumpFor(200ms);
  EXPECT_EQ(RequirementsRequests(), 0);
  // The reporter, let go as the close began, may still have sent 900001 and,
  // as the one task a stopping worker runs after its current one, 900003.
  const std::vector<long long> codes = Codes();
  const std::vector<std::vector<long long>> allowed = {{}, {900001}, {900001, 900003}};
  EXPECT_NE(std::find(allowed.begin(), allowed.end(), codes), allowed.end()) << codes.size();
}

TEST_F(WindowReportTest, StalledServiceHoldsTheCloseForOnePostLimitAndLosesTheDestroyEvent) {
  WriteRequires({Variant("QIRA 标准版", "i7", 1)});
  devserver::Fault stall;
  stall.stall = true;
  server_->SetFault(report::kEventPath, stall);
  OpenReporting();  // 900001 holds the reporter's worker
  ASSERT_TRUE(PumpUntil([&] { return Page(L"tab_main") == 1; }));
  const auto start = std::chrono::steady_clock::now();
  wnd_->PostClose(1);
  ASSERT_TRUE(PumpUntil([&] { return Gone(); }));
  // Bounded by the POST's limit (5 s), however long the service stalls.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
  server_->SetFault(report::kEventPath, {});
  EXPECT_TRUE(Codes().empty());  // 900003 was dropped; stalled POSTs are recorded only at the end
}

}  // namespace
}  // namespace installer
