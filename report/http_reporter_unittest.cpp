// The reporters against the development server on loopback.
#include "report/http_reporter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "common/log/log.h"
#include "report/client_info.h"
#include "report/counter_body.h"
#include "tools/devserver/dev_server.h"
#include "common/log/testing/memory_appender.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// Also the pcid that SetUp copies into the record.
constexpr char kPcid[] = "0123456789abcdef0123456789abcdef";

// Polls every 5 ms. The predicate is checked at least once, and false comes back only when it
// still fails after the limit has passed.
template <typename Predicate>
bool WaitFor(Predicate done, std::chrono::milliseconds limit = 10s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

class HttpReporterTest : public ::testing::Test {
 protected:
  // The in-memory test log is set up once for the whole suite; each test later checks that Take()
  // returns nothing.
  static void SetUpTestSuite() { plog::TestLog(); }

  // The same record as the body tests, so signatures and expected texts match those tests.
  void SetUp() override {
    info_.appid = 28;
    info_.unionid = 1110;
    info_.clientversion = (uint64_t{1} << 48) | 1;
    std::strcpy(info_.versionText, "1.0.0.1");
    std::strcpy(info_.pcid, kPcid);
    // Each test gets its own development server with default options, so reports and faults never
    // carry over.
    server_ = std::make_unique<devserver::DevServer>(devserver::Options{});
    ASSERT_TRUE(server_->Start());
    // Log entries from the server's start are taken here, so a test's final log check sees only
    // what happened after SetUp.
    plog::TestLog().Take();
  }

  // Both services point at the one server; Initialize starts the worker, so reports can be queued
  // at once.
  std::unique_ptr<CHttpAsyncReporter> Reporter() {
    auto reporter = std::make_unique<CHttpAsyncReporter>(
        report::ReporterHosts{server_->BaseUrl(), server_->BaseUrl()});
    reporter->Initialize(info_);
    return reporter;
  }

  std::vector<devserver::DecodedReport> WaitForReports(size_t count) {
    // WaitFor's result is ignored: whatever has arrived by the limit is returned, and callers
    // check the count.
    WaitFor([&] { return server_->Reports().size() >= count; });
    return server_->Reports();
  }

  // The codes of the decoded reports, in the order the server recorded them.
  std::vector<long long> EventCodes() {
    std::vector<long long> codes;
    for (const auto& r : server_->Reports()) codes.push_back(r.code);
    return codes;
  }

  ClientInfo info_;
  std::unique_ptr<devserver::DevServer> server_;
};

// Seven reports are queued, but ReportNothing posts nothing, so six POSTs arrive. Kinds 0 and 2
// both go to the uninstall path.
TEST_F(HttpReporterTest, EachReportGoesToItsPathWithItsContentTypeAndSignedBody) {
  auto reporter = Reporter();
  EXPECT_TRUE(reporter->ReportEvent(900001));
  EXPECT_TRUE(reporter->ReportActive());
  EXPECT_TRUE(reporter->ReportInstall(901400));
  EXPECT_TRUE(reporter->ReportNothing());
  EXPECT_TRUE(reporter->ReportInstallCount(1));
  EXPECT_TRUE(reporter->ReportInstallCount(0));
  EXPECT_TRUE(reporter->ReportInstallCount(2));
  const auto reports = WaitForReports(6);
  const auto posts = server_->Posts();
  ASSERT_EQ(posts.size(), 6u);

  struct Expected {
    const char* path;
    const char* contentType;
    long long code;
  };
  // The counter body has no code field, so the decoded code is expected to be 0.
  const Expected expected[] = {{"/api/clientevent", "application/json;", 900001},
                               {"/api/clientact", "application/json;", 1},
                               {"/api/clientinstall", "application/json;", 901400},
                               {"/install", "", 0},
                               {"/uninstall", "", 0},
                               {"/uninstall", "", 0}};
  for (size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(posts[i].path, expected[i].path);
    EXPECT_EQ(posts[i].contentType, expected[i].contentType);
    // An empty expected content type means the header must be absent, not merely empty.
    if (!*expected[i].contentType) {
      for (const auto& [name, value] : posts[i].headers) EXPECT_NE(name, "Content-Type");
    }
    EXPECT_TRUE(reports[i].readable) << reports[i].problem;
    EXPECT_TRUE(reports[i].signatureOk) << reports[i].problem;
    EXPECT_EQ(reports[i].code, expected[i].code);
  }
  const json event = json::parse(reports[0].json);
  EXPECT_EQ(event["p"], kPcid);
  EXPECT_EQ(event["u"], 1110);
  EXPECT_EQ(event["v"], "1.0.0.1");
  const json counter = json::parse(reports[3].json);
  EXPECT_EQ(counter["appid"], 28);
  EXPECT_EQ(counter["clientversion"], info_.clientversion);
  EXPECT_EQ(counter["pcid"], kPcid);
  EXPECT_EQ(counter["unionid"], 1110);
  // The test computes the version value itself, so the value the server decoded must equal this
  // process's own.
  EXPECT_EQ(counter["os"], report::CurrentOsVersionValue());
  // Successful sends log nothing.
  EXPECT_TRUE(plog::TestLog().Take().empty());
}

TEST_F(HttpReporterTest, DescramblingTheCounterBodyGivesTheJsonTextBack) {
  CHttpReporter reporter({"http://unused", "http://unused"});
  reporter.SetClientInfo(&info_);
  // OsVersionValue packs 10, 0, 19041, 1 with the WOW64 bit set, which is the 9226186787869753345
  // expected in the JSON below. Seed 1 gives the digits 63341846741.
  const uint64_t os = report::OsVersionValue({10, 0, 19041, 1}, true);
  std::string scrambled;
  // DecodeBase64Lines undoes the line breaks and base64; Descramble then undoes the XOR, giving
  // the compact JSON back.
  ASSERT_TRUE(devserver::DecodeBase64Lines(reporter.BuildCounterBody(os, 1), scrambled));
  // "key" is the MD5 of 28_1110_1.0.0.1_<pcid>_<os>_63341846741.
  EXPECT_EQ(devserver::Descramble(scrambled),
            R"({"appid":28,"clientversion":281474976710657,"key":"a0183c3a502cab576812d20b173a8be4",)"
            R"("os":9226186787869753345,"pcid":")" + std::string(kPcid) +
                R"(","rand":"63341846741","unionid":1110})");
}

TEST_F(HttpReporterTest, Base64LinesDecodeWithTheServersDecoder) {
  std::string data;
  // Sizes 0 to 180 cover the empty input, all three padding cases, exact 57-byte lines and a
  // fourth, partial line (180 is 3 × 57 + 9).
  for (size_t size = 0; size <= 180; ++size) {
    std::string decoded;
    ASSERT_TRUE(devserver::DecodeBase64Lines(report::Base64Lines(data), decoded)) << size;
    EXPECT_EQ(decoded, data) << size;
    // The byte is appended after the check, so each pass tests exactly size bytes; the multiplier
    // spreads the values over the whole byte range.
    data += static_cast<char>(size * 37 + 11);
  }
}

// Waiting for idle first makes 900003 the next task the worker takes, which Stop still lets it
// run.
TEST_F(HttpReporterTest, StopOnAnIdleWorkerSendsTheLastReportAndWaitsForIt) {
  auto reporter = Reporter();
  ASSERT_TRUE(WaitFor([&] { return reporter->IsIdleForTesting(); }));
  reporter->ReportEvent(900003);
  reporter->Stop();
  // Stop returned only after the POST had been answered, so it is on record.
  EXPECT_EQ(EventCodes(), std::vector<long long>{900003});
}

TEST_F(HttpReporterTest, StopWhileSendingToAStalledServiceDropsTheLastReportWithinThePostLimit) {
  devserver::Fault stall;
  stall.stall = true;
  // The stall fault keeps the event path from answering, so the worker hangs inside the POST for
  // 900002.
  server_->SetFault(report::kEventPath, stall);
  auto reporter = Reporter();
  ASSERT_TRUE(WaitFor([&] { return reporter->IsIdleForTesting(); }));
  reporter->ReportEvent(900002);
  // Once the worker is no longer idle it has taken 900002. So 900003 waits in the queue, and Stop
  // discards it.
  ASSERT_TRUE(WaitFor([&] { return !reporter->IsIdleForTesting(); }));  // sending 900002
  reporter->ReportEvent(900003);
  const auto start = std::chrono::steady_clock::now();
  reporter->Stop();
  const auto waited = std::chrono::steady_clock::now() - start;
  // Bounded by the POST's overall limit (5 s), not by the stalled service.
  EXPECT_LT(waited, 30s);
  server_->SetFault(report::kEventPath, {});
  // Post still accepts the task, but no thread is left to run it.
  reporter->ReportEvent(900001);  // after Stop: stays queued, never sent
  std::this_thread::sleep_for(200ms);
  // The stalled 900002, the discarded 900003 and the late 900001 all left no report on record.
  EXPECT_TRUE(server_->Reports().empty());
  EXPECT_TRUE(plog::TestLog().Take().empty());
}

// Starting and stopping a second server gives a port on which nothing listens.
TEST_F(HttpReporterTest, UnreachableServiceChangesNothingAndLogsNothing) {
  devserver::DevServer gone{devserver::Options{}};
  ASSERT_TRUE(gone.Start());
  const std::string dead = gone.BaseUrl();
  gone.Stop();  // nothing listens on its port any more
  // The reporting API is unreachable; the counter service, answering, shows
  // when the reports queued before it have been tried.
  CHttpAsyncReporter reporter(report::ReporterHosts{dead, server_->BaseUrl()});
  reporter.Initialize(info_);
  for (int code : {900001, 900002}) EXPECT_TRUE(reporter.ReportEvent(code));
  EXPECT_TRUE(reporter.ReportActive());
  EXPECT_TRUE(reporter.ReportInstall(901400));
  EXPECT_TRUE(reporter.ReportInstallCount(1));
  // The worker sends in order, so the counter report's arrival means the four earlier posts have
  // all been tried and failed.
  const auto reports = WaitForReports(1);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].path, "/install");
  EXPECT_TRUE(reports[0].signatureOk);
  // One more report to the dead host is queued, and Stop lets it run and fail.
  reporter.ReportEvent(900003);
  reporter.Stop();
  // Failed sends log nothing.
  EXPECT_TRUE(plog::TestLog().Take().empty());
}

}  // namespace
