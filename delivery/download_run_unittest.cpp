// The whole download run against real servers on loopback: the development
// server with its package-file faults, and nginx over HTTP and HTTPS.
#include "delivery/download_run.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "common/base/digest.h"
#include "common/base/scratch_folder.h"
#include "common/base/strings.h"
#include "common/log/log.h"
#include "delivery/progress_texts.h"
#include "tools/devserver/dev_server.h"
#include "common/log/testing/memory_appender.h"

namespace delivery {
namespace {

namespace fs = std::filesystem;
// Here a package file is the configuration's entry; the open file of the
// download is delivery::PackageFile.
using PackageFile = ::PackageFile;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Records the run's calls as short texts, in order.
class RecordingObserver : public IDownloadObserver {
 public:
  void OnFileStart(size_t index) override { Add("start " + std::to_string(index)); }
  void OnTransferEnd() override {
    Add("end");
    if (onTransferEnd) onTransferEnd();
  }
  void OnPaused() override { Add("paused"); }
  void OnResumed() override { Add("resumed"); }
  void OnAttemptFailed(size_t index, FetchOutcome outcome) override {
    Add("attempt failed " + std::to_string(index) + " " + OutcomeName(outcome));
  }
  void OnDownloadFailed(size_t index) override { Add("failed " + std::to_string(index)); }
  void OnDownloadDone() override { Add("done"); }

  std::vector<std::string> Calls() {
    std::lock_guard<std::mutex> g(lock_);
    return calls_;
  }
  int Count(const std::string& call) {
    const auto calls = Calls();
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
  }
  void Reset() {
    std::lock_guard<std::mutex> g(lock_);
    calls_.clear();
  }
  std::function<void()> onTransferEnd;

 private:
  void Add(std::string call) {
    std::lock_guard<std::mutex> g(lock_);
    calls_.push_back(std::move(call));
  }
  std::mutex lock_;
  std::vector<std::string> calls_;
};

std::string Content(size_t size, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(size, '\0');
  for (auto& c : s) c = static_cast<char>(rng());
  return s;
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class DownloadRunTest : public ::testing::Test {
 public:
  static void SetUpTestSuite() { plog::TestLog(); }

  void SetUp() override {
    dir_ = VaroBase::scratch::CaseFolder("qira_dl_");
    fs::create_directories(dir_ / "served");
    installPath_ = (dir_ / "inst" / "QIRA").wstring();
    provider_.AcquireContext();
    plog::TestLog().Take();
  }
  void TearDown() override {
    server_.reset();
    fs::remove_all(dir_);
  }

  // A served file and the configuration entry that names it.
  PackageFile Serve(const std::string& name, const std::string& content) {
    std::ofstream(dir_ / "served" / name, std::ios::binary) << content;
    return {base::Utf8ToWide(name), "", content.size(), VaroBase::DigestText(content)};
  }
  void StartServer() {
    devserver::Options o;
    o.files = dir_ / "served";
    server_ = std::make_unique<devserver::DevServer>(o);
    ASSERT_TRUE(server_->Start());
  }
  // The plan of these files, each fetched from the development server.
  void Plan(std::vector<PackageFile> files) {
    AppConfig config;
    for (auto& f : files) f.url = server_->BaseUrl() + "/files/" + base::WideToUtf8(f.name);
    config.installer = files.front();
    if (files.size() > 1) config.deps = std::vector<PackageFile>(files.begin() + 1, files.end());
    plan_ = MakeDownloadPlan(installPath_, config);
    fs::create_directories(Native(plan_.tempFolder));
    run_ = std::make_unique<DownloadRun>(plan_, provider_, cancel_, observer_, options_);
  }
  static fs::path Native(const std::wstring& p) { return fs::path(p); }
  fs::path Final(size_t i) { return Native(plan_.items[i].path); }
  fs::path Temporary(size_t i) { return Native(TemporaryPath(plan_.items[i])); }

  // The run on its own thread, as the window's worker runs it.
  void RunAsync() { worker_ = std::thread([this] { run_->Run(); }); }
  // Waits at most `limit` for the run to end; false when it did not.
  bool Join(std::chrono::milliseconds limit = 20s) {
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
      const auto calls = observer_.Calls();
      if (!calls.empty() && (calls.back() == "done" || calls.back().rfind("failed", 0) == 0)) break;
      if (ended_) break;
      std::this_thread::sleep_for(5ms);
    }
    worker_.join();
    return Clock::now() < deadline;
  }
  void RunToEnd() {
    worker_ = std::thread([this] {
      run_->Run();
      ended_ = true;
    });
    ASSERT_TRUE(Join());
  }
  int Requests(const std::string& name) {
    int n = 0;
    for (const auto& r : server_->Requests()) n += r.path == "/files/" + name;
    return n;
  }
  bool Logged(const std::string& text) {
    for (const auto& line : log_) if (line.find(text) != std::string::npos) return true;
    return false;
  }
  void TakeLog() { log_ = plog::TestLog().Take(); }
  bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
    const auto deadline = Clock::now() + limit;
    while (!done()) {
      if (Clock::now() > deadline) return false;
      std::this_thread::sleep_for(2ms);
    }
    return true;
  }

  fs::path dir_;
  std::wstring installPath_;
  std::unique_ptr<devserver::DevServer> server_;
  VaroBase::HashProv provider_;
  std::atomic<bool> cancel_{false};
  std::atomic<bool> ended_{false};
  RecordingObserver observer_;
  FetchOptions options_;
  DownloadPlan plan_;
  std::unique_ptr<DownloadRun> run_;
  std::thread worker_;
  std::vector<std::string> log_;
};

using Calls = std::vector<std::string>;

TEST_F(DownloadRunTest, NoDepsFetchesTheInstallerAlone) {
  const std::string content = Content(300000, 1);
  PackageFile setup = Serve("setup.exe", content);
  StartServer();
  Plan({setup});
  RunToEnd();
  EXPECT_EQ(observer_.Calls(), (Calls{"start 0", "end", "done"}));
  EXPECT_EQ(ReadAll(Final(0)), content);
  EXPECT_FALSE(fs::exists(Temporary(0)));
  const ProgressFigures f = run_->Figures();
  EXPECT_EQ(f.completed, content.size());
  EXPECT_EQ(f.total, content.size());
  EXPECT_EQ(f.received, 0);  // no active transfer any more
  TakeLog();
  EXPECT_TRUE(Logged("INFO [CWebInstWnd::StartDownload] url:" + plan_.items[0].url));
}

// A verified copy is reused without a request and counts at once; a stale file
// at a final path is fetched again and replaced by the rename.
TEST_F(DownloadRunTest, VerifiedCopyIsReusedAndAStaleOneReplaced) {
  const std::string a = Content(5000, 2), b = Content(7000, 3), c = Content(9000, 4);
  PackageFile fa = Serve("a.exe", a), fb = Serve("b.dat", b), fc = Serve("c.dat", c);
  StartServer();
  Plan({fa, fb, fc});
  std::ofstream(Final(0), std::ios::binary) << a;
  std::ofstream(Final(1), std::ios::binary) << "stale copy of another size";
  RunToEnd();
  EXPECT_EQ(observer_.Calls(), (Calls{"start 0", "start 1", "end", "start 2", "end", "done"}));
  EXPECT_EQ(Requests("a.exe"), 0);
  EXPECT_EQ(Requests("b.dat"), 1);
  EXPECT_EQ(ReadAll(Final(1)), b);
  EXPECT_EQ(ReadAll(Final(2)), c);
  EXPECT_EQ(run_->Figures().completed, a.size() + b.size() + c.size());
  TakeLog();
  EXPECT_TRUE(Logged("ERROR [CWebInstWnd::HasLocalFile] size not equal"));

  // From its verification on, every file in place (reused or fetched) is held
  // for reading only, until the caller lets it go.
  std::vector<delivery::PackageFile> held = run_->TakeVerifiedFiles();
  ASSERT_EQ(held.size(), 3u);
  uint32_t error = 0;
  for (size_t i = 0; i < held.size(); ++i) {
    EXPECT_TRUE(held[i].is_open()) << i;
    EXPECT_FALSE(delivery::PackageFile::CreateForWriting(plan_.items[i].path, error).is_open()) << i;
    EXPECT_TRUE(delivery::PackageFile::OpenForReading(plan_.items[i].path, error).is_open()) << i;
  }
  EXPECT_TRUE(run_->TakeVerifiedFiles().empty());
  held.clear();
  EXPECT_TRUE(delivery::PackageFile::CreateForWriting(plan_.items[0].path, error).is_open());
}

// One row per failure of a single attempt that is not retried.
TEST_F(DownloadRunTest, FailuresThatAreNotRetried) {
  struct Case {
    const char* name;
    std::function<void(DownloadRunTest&)> fault;
    const char* outcome;
    const char* log;
    int requests;
  };
  const Case cases[] = {
      {"wrong size", [](DownloadRunTest& t) { t.server_->packages().AddFaultFromText("f.bin=short:100"); },
       "size mismatch", "ERROR [CWebInstWnd::StartDownload] size verify failed", 1},
      {"wrong digest", [](DownloadRunTest& t) { t.server_->packages().AddFaultFromText("f.bin=corrupt:777"); },
       "digest mismatch", "ERROR [CWebInstWnd::StartDownload] md5 verify failed", 1},
      {"error page 500",
       [](DownloadRunTest& t) {
         devserver::Fault f;
         f.status = 500;
         f.body = "<html><body>Internal Server Error</body></html>";
         t.server_->SetFault("/files/f.bin", f);
       },
       "size mismatch", "ERROR [CWebInstWnd::StartDownload] size verify failed", 1},
      {"no temporary folder",
       [](DownloadRunTest& t) {
         fs::remove_all(Native(t.plan_.tempFolder));
         std::ofstream(Native(t.plan_.tempFolder)) << "a file where the folder should be";
       },
       "create failed", "ERROR [CWebInstWnd::StartDownload] create tmp file failed", 0},
  };
  const std::string content = Content(40000, 5);
  PackageFile file = Serve("f.bin", content);
  StartServer();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_->ClearRequests();
    server_->ClearFaults();
    server_->packages().SetFault("f.bin", {});
    observer_.Reset();
    ended_ = false;
    fs::remove_all(dir_ / "inst");
    Plan({file});
    c.fault(*this);
    RunToEnd();
    TakeLog();
    const bool created = c.requests > 0;
    const std::string failed = std::string("attempt failed 0 ") + c.outcome;
    const Calls expected = created ? Calls{"start 0", "end", failed, "failed 0"}
                                   : Calls{"start 0", failed, "failed 0"};
    EXPECT_EQ(observer_.Calls(), expected);
    EXPECT_EQ(Requests("f.bin"), c.requests);
    EXPECT_TRUE(Logged(c.log));
    EXPECT_FALSE(fs::exists(Final(0)));
    EXPECT_EQ(fs::exists(Temporary(0)), created);  // kept for inspection, never renamed
    EXPECT_EQ(run_->RetryCount(), 0);
  }
}

// Eight resets in a row spend the whole budget on one file.
TEST_F(DownloadRunTest, EightTransportFailuresEndTheRun) {
  PackageFile file = Serve("f.bin", Content(200000, 6));
  StartServer();
  Plan({file});
  server_->packages().AddFaultFromText("f.bin=reset:50000");
  RunToEnd();
  EXPECT_EQ(observer_.Count("start 0"), 8);
  EXPECT_EQ(observer_.Count("attempt failed 0 transport error"), 8);
  EXPECT_EQ(observer_.Calls().back(), "failed 0");
  EXPECT_EQ(Requests("f.bin"), 8);
  TakeLog();
  EXPECT_TRUE(Logged("ERROR [CWebInstWnd::StartDownload] download error:"));
}

// A write that fails (here: the process's file-size limit) ends the transfer
// with a write error, which is a transport error and retried.
TEST_F(DownloadRunTest, FailedWriteIsARetryableTransportError) {
  PackageFile file = Serve("f.bin", Content(300000, 18));
  StartServer();
  Plan({file});
  struct rlimit old {};
  getrlimit(RLIMIT_FSIZE, &old);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);  // EFBIG instead of the signal
  struct rlimit small = old;
  small.rlim_cur = 100000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  run_->Run();
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(observer_.Count("attempt failed 0 transport error"), kRetryLimit);
  EXPECT_EQ(observer_.Calls().back(), "failed 0");
  TakeLog();
  EXPECT_TRUE(Logged("ERROR [CWebInstWnd::StartDownload::lambda] write file failed, err:27"));
  EXPECT_TRUE(Logged("ERROR [CWebInstWnd::StartDownload] download error:"));
}

// The budget is shared: three retries on the first file leave four for the
// second; a re-download gives a fresh budget and fetches only the failed file,
// from its first byte.
TEST_F(DownloadRunTest, SharedBudgetAndReDownload) {
  const std::string a = Content(100000, 7), b = Content(150000, 8);
  PackageFile fa = Serve("a.exe", a), fb = Serve("b.dat", b);
  StartServer();
  Plan({fa, fb});
  server_->packages().AddFaultFromText("a.exe=reset:1000,times:3");
  server_->packages().AddFaultFromText("b.dat=reset:90000");
  RunToEnd();
  EXPECT_EQ(Requests("a.exe"), 4);
  EXPECT_EQ(Requests("b.dat"), 5);
  EXPECT_EQ(observer_.Count("attempt failed 1 transport error"), 5);
  EXPECT_EQ(observer_.Calls().back(), "failed 1");
  EXPECT_EQ(run_->CurrentItem(), 1u);
  EXPECT_EQ(run_->Figures().completed, a.size());
  EXPECT_EQ(fs::file_size(Temporary(1)), 90000u);

  server_->packages().SetFault("b.dat", {});
  server_->ClearRequests();
  observer_.Reset();
  ended_ = false;
  run_->ResetRetries();
  RunToEnd();
  EXPECT_EQ(observer_.Calls(), (Calls{"start 1", "end", "done"}));
  EXPECT_EQ(Requests("a.exe"), 0);
  ASSERT_EQ(Requests("b.dat"), 1);
  const devserver::Received request = server_->Requests()[0];
  for (const auto& header : request.headers) EXPECT_NE(header.first, "Range");
  EXPECT_EQ(ReadAll(Final(1)), b);
}

// A file of 4 GiB or more is never taken from disk: its size does not fit the
// 32-bit comparison.
TEST_F(DownloadRunTest, FourGibEntryIsAlwaysFetched) {
  StartServer();
  PackageFile huge{L"huge.bin", "", 4ull << 30, "00000000000000000000000000000000"};
  Plan({huge});
  {
    std::ofstream(Final(0), std::ios::binary);
    fs::resize_file(Final(0), 4ull << 30);  // sparse
  }
  RunToEnd();
  EXPECT_EQ(Requests("huge.bin"), 1);  // 404 page: then the size check fails
  EXPECT_EQ(observer_.Calls().back(), "failed 0");
  TakeLog();
  EXPECT_TRUE(Logged("ERROR [CWebInstWnd::HasLocalFile] size not equal"));
  EXPECT_EQ(fs::file_size(Final(0)), 4ull << 30);
}

// A stalled body ends as a retryable transport error within the stall limit.
TEST_F(DownloadRunTest, StalledBodyIsRetriedAfterTheStallLimit) {
  const std::string content = Content(300000, 9);
  PackageFile file = Serve("f.bin", content);
  StartServer();
  options_.limits = {2, 1};
  Plan({file});
  server_->packages().AddFaultFromText("f.bin=stallat:100000,times:1");
  const auto t0 = Clock::now();
  RunToEnd();
  // libcurl measures the rate over its last five seconds of samples, so a
  // stall is noticed about five seconds after the limit would suggest.
  EXPECT_LT(Clock::now() - t0, 15s);
  EXPECT_EQ(observer_.Calls(),
            (Calls{"start 0", "end", "attempt failed 0 transport error", "start 0", "end", "done"}));
  EXPECT_EQ(ReadAll(Final(0)), content);
}

// A verified file whose final path is held without sharing (a virus scanner
// holding a fresh program): the rename is retried for a while, then the
// attempt fails for good and nothing pretends the file is in place.
TEST_F(DownloadRunTest, RenameOntoAHeldFileFails) {
  const std::string content = Content(20000, 10);
  PackageFile file = Serve("setup.exe", content);
  StartServer();
  options_.renameGiveUp = 400ms;
  Plan({file});
  std::ofstream(Final(0)) << "held";
  const int held = open(Final(0).c_str(), O_RDONLY);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  RunToEnd();
  close(held);
  EXPECT_EQ(observer_.Calls(), (Calls{"start 0", "end", "attempt failed 0 rename failed", "failed 0"}));
  EXPECT_EQ(Requests("setup.exe"), 1);
  EXPECT_EQ(ReadAll(Final(0)), "held");
  EXPECT_EQ(ReadAll(Temporary(0)), content);
  TakeLog();
  EXPECT_TRUE(Logged("ERROR [CWebInstWnd::StartDownload] rename file failed, err:"));
}

// Pause and resume act on the running transfer: the figures stand still while
// paused, and the same request carries on.
TEST_F(DownloadRunTest, PauseThenResumeContinuesTheSameTransfer) {
  const std::string content = Content(3 << 20, 11);
  PackageFile file = Serve("big.bin", content);
  StartServer();
  Plan({file});
  server_->packages().AddFaultFromText("big.bin=rate:4194304");
  EXPECT_FALSE(run_->RequestPause());  // nothing runs yet: nothing to pause
  RunAsync();
  ASSERT_TRUE(WaitFor([&] { return run_->Figures().received > 200000; }));
  ASSERT_TRUE(run_->RequestPause());
  ASSERT_TRUE(WaitFor([&] { return observer_.Count("paused") == 1; }));
  std::this_thread::sleep_for(100ms);  // a piece may be in flight when the pause lands
  const int64_t frozen = run_->Figures().received;
  std::this_thread::sleep_for(600ms);
  EXPECT_EQ(run_->Figures().received, frozen);
  EXPECT_LT(frozen, static_cast<int64_t>(content.size()));
  ASSERT_TRUE(run_->RequestResume());
  ASSERT_TRUE(Join());
  EXPECT_EQ(observer_.Calls(), (Calls{"start 0", "paused", "resumed", "end", "done"}));
  EXPECT_EQ(Requests("big.bin"), 1);
  EXPECT_EQ(ReadAll(Final(0)), content);
  EXPECT_FALSE(run_->RequestResume());
}

// A pause asked for after a transfer's last progress callback is dropped with
// that transfer; it never pauses the next file.
TEST_F(DownloadRunTest, LatePauseDoesNotCarryOverToTheNextFile) {
  PackageFile a = Serve("a.exe", Content(50000, 12)), b = Serve("b.dat", Content(800000, 13));
  StartServer();
  Plan({a, b});
  std::atomic<bool> accepted{false};
  observer_.onTransferEnd = [&] {
    if (!accepted) accepted = run_->RequestPause();
  };
  RunToEnd();
  EXPECT_TRUE(accepted);
  EXPECT_EQ(observer_.Calls(), (Calls{"start 0", "end", "start 1", "end", "done"}));
}

TEST_F(DownloadRunTest, CancelEndsTheRunPromptlyWithoutRetries) {
  PackageFile file = Serve("big.bin", Content(4 << 20, 14));
  StartServer();
  for (bool paused : {false, true}) {
    SCOPED_TRACE(paused ? "paused" : "running");
    server_->ClearRequests();
    observer_.Reset();
    cancel_ = false;
    ended_ = false;
    Plan({file});
    server_->packages().AddFaultFromText("big.bin=rate:1048576");
    worker_ = std::thread([this] {
      run_->Run();
      ended_ = true;
    });
    ASSERT_TRUE(WaitFor([&] { return run_->Figures().received > 100000; }));
    if (paused) {
      ASSERT_TRUE(run_->RequestPause());
      ASSERT_TRUE(WaitFor([&] { return observer_.Count("paused") == 1; }));
      std::this_thread::sleep_for(300ms);
    }
    const auto t0 = Clock::now();
    cancel_ = true;
    ASSERT_TRUE(WaitFor([&] { return ended_.load(); }, 3s));
    EXPECT_LT(Clock::now() - t0, 2s);
    worker_.join();
    const Calls calls = observer_.Calls();
    EXPECT_EQ(calls.back(), "end");
    EXPECT_EQ(observer_.Count("attempt failed 0 transport error"), 0);
    EXPECT_EQ(Requests("big.bin"), 1);
  }
}

// The UI thread reads the figures and clicks pause and resume while the worker
// drives the transfer (run under ThreadSanitizer too).
TEST_F(DownloadRunTest, FiguresPauseResumeAndCancelRaceTheTransfer) {
  const std::string content = Content(2 << 20, 15);
  PackageFile file = Serve("big.bin", content);
  StartServer();
  Plan({file});
  server_->packages().AddFaultFromText("big.bin=rate:8388608");
  RunAsync();
  std::atomic<bool> stop{false};
  std::thread ui([&] {
    uint64_t n = 0;
    while (!stop) {
      const ProgressTexts t = MakeProgressTexts(run_->Figures(), [](uint64_t v) {
        return std::to_wstring(v);
      });
      EXPECT_LE(t.value, 100);
      if (++n % 7 == 0) run_->RequestPause();
      if (n % 5 == 0) run_->RequestResume();
      std::this_thread::sleep_for(1ms);
    }
    run_->RequestResume();
  });
  std::this_thread::sleep_for(400ms);
  cancel_ = true;
  const auto t0 = Clock::now();
  worker_.join();
  EXPECT_LT(Clock::now() - t0, 3s);
  stop = true;
  ui.join();
  EXPECT_EQ(observer_.Count("attempt failed 0 transport error"), 0);
}

// Package files from nginx, over HTTP and over HTTPS with a self-signed certificate.
TEST_F(DownloadRunTest, FetchesFromNginxOverHttpAndHttps) {
  if (std::system("command -v nginx >/dev/null 2>&1") != 0) GTEST_SKIP() << "nginx is not installed";
  const std::string content = Content(3 << 20, 16);
  std::ofstream(dir_ / "served" / "setup.exe", std::ios::binary) << content;
  const int http = 20000 + static_cast<int>(getpid() % 5000), https = http + 5000;
  const std::string script = std::string(QIRA_SOURCE_DIR) + "/scripts/nginx-serve.sh";
  const std::string state = (dir_ / "nginx").string();
  ASSERT_EQ(std::system((script + " start " + (dir_ / "served").string() + " " + std::to_string(http) +
                         " " + std::to_string(https) + " " + state).c_str()),
            0);
  for (const std::string base : {"http://127.0.0.1:" + std::to_string(http),
                                 "https://127.0.0.1:" + std::to_string(https)}) {
    SCOPED_TRACE(base);
    fs::remove_all(dir_ / "inst");
    AppConfig config;
    config.installer = {L"setup.exe", base + "/setup.exe", content.size(), VaroBase::DigestText(content)};
    observer_.Reset();
    plan_ = MakeDownloadPlan(installPath_, config);
    fs::create_directories(Native(plan_.tempFolder));
    run_ = std::make_unique<DownloadRun>(plan_, provider_, cancel_, observer_);
    run_->Run();
    EXPECT_EQ(observer_.Calls(), (Calls{"start 0", "end", "done"}));
    EXPECT_EQ(ReadAll(Final(0)), content);
  }
  std::system((script + " stop " + state).c_str());
}

// The single-file step on its own, as the catalogue checker uses it.
TEST_F(DownloadRunTest, FetchFileOnItsOwn) {
  const std::string content = Content(12345, 17);
  PackageFile file = Serve("one.bin", content);
  StartServer();
  Plan({file});
  EXPECT_EQ(FetchFile(plan_.items[0], provider_).outcome, FetchOutcome::kDone);
  EXPECT_EQ(ReadAll(Final(0)), content);
  server_->packages().AddFaultFromText("one.bin=corrupt:0");
  EXPECT_EQ(FetchFile(plan_.items[0], provider_).outcome, FetchOutcome::kDigestMismatch);
  EXPECT_EQ(ReadAll(Final(0)), content);  // the good copy stays
}

}  // namespace
}  // namespace delivery
