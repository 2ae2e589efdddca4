// The window with its own reporter, against the development server: what the
// reporting service receives, and how long the window's close waits for it.
#include <gtest/gtest.h>

#include "installer/web_inst_wnd_test_fixture.h"
#include "report/http_reporter.h"

namespace installer {
namespace {

class WindowReportTest : public WebInstWndTest {
 protected:
  // Opens the window as start-up does, with the reporter of the real program
  // sending to the test's development server.
  void OpenReporting() {
    WindowSettings s{server_->BaseUrl(), L"http://lic/", L"http://contact/"};
    auto reporter = std::make_unique<CHttpAsyncReporter>(
        report::ReporterHosts{server_->BaseUrl(), server_->BaseUrl()});
    wnd_ = std::make_unique<CWebInstWnd>(s, std::move(reporter));
    ASSERT_NE(wnd_->Create(nullptr, L"QIRA 助手安装程序", kWsPopup | kWsSysMenu | kWsMinimizeBox, 0),
              nullptr);
    hwnd_ = wnd_->GetHWND();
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
  auto& reporter = dynamic_cast<CHttpAsyncReporter&>(wnd_->Reporter());
  ASSERT_TRUE(PumpUntil([&] { return Codes().size() == 1 && reporter.IsIdleForTesting(); }));
  wnd_->PostClose(1);
  ASSERT_TRUE(PumpUntil([&] { return Gone(); }));
  // The window went only after 900003 had been answered.
  EXPECT_EQ(Codes(), (std::vector<long long>{900001, 900003}));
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
