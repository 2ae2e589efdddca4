/*
 * Tests the HTTP layer against two local DevServer instances, one plain and one serving TLS with a
 * self-signed certificate, both started once for the whole suite. The tests cover the promised
 * transport rules: a status is never an error, the redirect ceiling, the common headers, POST body
 * and Content-Type across a redirect, stall and overall limits, the cancel flag, abort from the
 * write callback, and a paused download surviving its stall limit. Because the servers are shared,
 * POST tests compare only the posts recorded after a count taken at their start.
 */
#include "app/http_request.h"

#include <gtest/gtest.h>

#include <curl/curl.h>

#include <chrono>
#include <thread>

#include "tools/devserver/dev_server.h"

namespace http {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class HttpTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    plain_ = new devserver::DevServer({});
    ASSERT_TRUE(plain_->Start());
    devserver::Options tls;
    tls.tls = true;
    tls_ = new devserver::DevServer(tls);
    ASSERT_TRUE(tls_->Start());
  }
  static void TearDownTestSuite() {
    delete plain_;
    delete tls_;
  }
  // Builds URLs on the plain server only. The TLS tests build theirs from tls_ directly.
  static std::string Url(const std::string& path) { return plain_->BaseUrl() + path; }

  static devserver::DevServer* plain_;
  static devserver::DevServer* tls_;
};
devserver::DevServer* HttpTest::plain_ = nullptr;
devserver::DevServer* HttpTest::tls_ = nullptr;

TEST_F(HttpTest, ErrorStatusIsATransportSuccessWithItsBody) {
  const Response r = Get(Url("/notfound"));
  EXPECT_EQ(r.error, 0);
  EXPECT_TRUE(r.errorMessage.empty());
  EXPECT_EQ(r.status, 404);
  EXPECT_NE(r.body.find("404 Not Found"), std::string::npos);
}

// The ceiling is inclusive because MAXREDIRS is 50: a chain of 50 hops reaches "done", and 51 hops
// fail with CURLE_TOO_MANY_REDIRECTS.
TEST_F(HttpTest, RedirectChainsUpToFifty) {
  const Response ok = Get(Url("/redirect/50"));
  EXPECT_EQ(ok.error, 0) << ok.errorMessage;
  EXPECT_EQ(ok.body, "done");
  const Response tooMany = Get(Url("/redirect/51"));
  EXPECT_EQ(tooMany.error, CURLE_TOO_MANY_REDIRECTS);
  EXPECT_FALSE(tooMany.errorMessage.empty());
}

TEST_F(HttpTest, CommonHeaders) {
  const Response r = Get(Url("/headers"));
  EXPECT_NE(r.body.find("User-Agent: " + UserAgent() + "\n"), std::string::npos) << r.body;
  EXPECT_EQ(UserAgent(), std::string("curl/") + curl_version_info(CURLVERSION_NOW)->version);
  // No Accept-Encoding is sent, because ApplyCommon never sets CURLOPT_ACCEPT_ENCODING.
  EXPECT_EQ(r.body.find("Accept-Encoding"), std::string::npos) << r.body;
}

TEST_F(HttpTest, PostStaysPostAfter302WithSameBody) {
  const size_t before = plain_->Posts().size();
  EXPECT_TRUE(PostText(Url("/post-redirect"), std::string("application/json;"), "{\"a\":1}"));
  const auto posts = plain_->Posts();
  // Two entries are expected: the original POST, and the redirected one, which must carry the same
  // body and Content-Type.
  ASSERT_EQ(posts.size(), before + 2);
  EXPECT_EQ(posts[before].path, "/post-redirect");
  EXPECT_EQ(posts[before + 1].path, "/echo");
  EXPECT_EQ(posts[before + 1].body, "{\"a\":1}");
  EXPECT_EQ(posts[before + 1].contentType, "application/json;");
}

TEST_F(HttpTest, PostWithoutContentTypeAddsNone) {
  const size_t before = plain_->Posts().size();
  EXPECT_TRUE(PostText(Url("/echo"), std::nullopt, "raw body"));
  const auto posts = plain_->Posts();
  ASSERT_EQ(posts.size(), before + 1);
  EXPECT_EQ(posts.back().body, "raw body");
  // Not even libcurl's own default for a POST body.
  EXPECT_EQ(posts.back().contentType, "");
  for (const auto& [name, value] : posts.back().headers)
    EXPECT_NE(name, "Content-Type") << value;
}

TEST_F(HttpTest, PostToUnreachablePortReturnsFalse) {
  EXPECT_FALSE(PostText("http://127.0.0.1:1/api/clientevent", std::nullopt, "x"));
}

TEST_F(HttpTest, SelfSignedCertificateFailsGetButNotDownload) {
  // Default verification rejects the self-signed certificate, and either of the two libcurl codes
  // is accepted.
  const Response get = Get(tls_->BaseUrl() + "/redirect/0");
  EXPECT_NE(get.error, 0);
  EXPECT_TRUE(get.error == CURLE_PEER_FAILED_VERIFICATION || get.error == CURLE_SSL_CACERT)
      << get.error << " " << get.errorMessage;

  DownloadRequest req;
  req.SetUrl(tls_->BaseUrl() + "/slow/100000");
  req.SetRedirect(50, true);
  req.SetVerifySsl(false);
  req.SetProgressCallback([](int64_t, int64_t, int64_t, int64_t, intptr_t) { return true; });
  std::string got;
  const Response r = req.Download([&](std::string_view chunk, intptr_t) {
    got.append(chunk);
    return true;
  });
  EXPECT_EQ(r.error, 0) << r.errorMessage;
  EXPECT_EQ(r.bytesReceived, 100000);
  EXPECT_EQ(got.size(), 100000u);
  // Checks the last byte against the server's pattern of byte i being i mod 251. Here 99999 -
  // 398×251 = 101.
  EXPECT_EQ(static_cast<unsigned char>(got[99999]), 99999 % 251);
}

TEST_F(HttpTest, StalledServerEndsInTransportErrorWithinTheLimit) {
  // A 2 s connect limit and a 2 s stall limit, so each request ends after about 2 s of silence.
  const Limits quick{2, 2};
  const auto t0 = Clock::now();
  const Response get = Get(Url("/stall"), quick);
  EXPECT_EQ(get.error, CURLE_OPERATION_TIMEDOUT) << get.errorMessage;
  // This POST also has a 3 s overall limit, and whichever limit fires first makes it return false.
  EXPECT_FALSE(PostText(Url("/stall"), std::nullopt, "x", Limits{2, 2, 1, 3}));
  DownloadRequest req(quick);
  req.SetUrl(Url("/stall"));
  const Response dl = req.Download([](std::string_view, intptr_t) { return true; });
  EXPECT_EQ(dl.error, CURLE_OPERATION_TIMEDOUT);
  EXPECT_LT(Clock::now() - t0, 20s);  // three stalls of about 2 s each, never a hang
}

// A closing window raises its cancel flag: a GET waiting on a silent service
// ends at once instead of running into its 30 s stall limit.
TEST_F(HttpTest, CancelFlagEndsAStalledGetPromptly) {
  std::atomic<bool> cancel{false};
  std::thread closer([&] {
    std::this_thread::sleep_for(300ms);
    // Raised after 300 ms. AbortWhenCancelled sees it on libcurl's next progress call, within
    // about a second, well inside the 3 s bound.
    cancel = true;
  });
  const auto t0 = Clock::now();
  const Response r = Get(Url("/stall"), kGetLimits, &cancel);
  closer.join();
  EXPECT_EQ(r.error, CURLE_ABORTED_BY_CALLBACK) << r.errorMessage;
  EXPECT_LT(Clock::now() - t0, 3s);
  // A flag that stays false must not disturb a normal GET.
  std::atomic<bool> never{false};
  EXPECT_EQ(Get(Url("/redirect/0"), kGetLimits, &never).body, "done");
}

// The shipped POST limit bounds how long a stalled reporting service can hold
// the window's close.
TEST_F(HttpTest, StalledPostGivesUpWithinTheShippedLimit) {
  const auto t0 = Clock::now();
  EXPECT_FALSE(PostText(Url("/stall"), std::nullopt, "x"));
  const auto took = Clock::now() - t0;
  // With kPostLimits (stall 5 s, total 5 s), the elapsed time must lie between 4 s and 8 s.
  EXPECT_GE(took, std::chrono::seconds(kPostLimits.stallSeconds) - 1s);
  EXPECT_LT(took, std::chrono::seconds(kPostLimits.totalSeconds) + 3s);
}

TEST_F(HttpTest, WriteCallbackFalseAbortsWithWriteError) {
  DownloadRequest req;
  req.SetUrl(Url("/slow/300000"));
  // The first chunk is refused, so OnWrite counts nothing.
  const Response r = req.Download([](std::string_view, intptr_t) { return false; });
  EXPECT_EQ(r.error, CURLE_WRITE_ERROR);
  EXPECT_EQ(r.bytesReceived, 0);
}

TEST_F(HttpTest, PausedDownloadOutlivesTheStallLimitAndResumes) {
  // A 1 s stall limit, which the 3.5 s pause would trip if pausing did not exempt the transfer.
  const Limits quick{2, 1};
  DownloadRequest req(quick);
  std::shared_ptr<Transfer> transfer = req.transfer();
  std::atomic<bool> pauseRequest{false}, resumeRequest{false}, paused{false};
  std::atomic<int> callsWhilePaused{0};
  req.SetUrl(Url("/slow/1048576"));
  req.SetRedirect(50, true);
  req.SetVerifySsl(false);
  // Pause and Resume are called only here, inside libcurl's progress callback, as the header
  // requires. The UI thread only raises flags.
  req.SetProgressCallback([&](int64_t, int64_t, int64_t, int64_t, intptr_t) {
    if (resumeRequest.exchange(false)) {
      transfer->Resume();
      paused = false;
    } else if (pauseRequest.exchange(false)) {
      transfer->Pause();
      paused = true;
    } else if (paused) {
      ++callsWhilePaused;
    }
    return true;
  });
  std::thread ui([&] {
    while (transfer->BytesReceived() == 0) std::this_thread::sleep_for(5ms);
    pauseRequest = true;
    std::this_thread::sleep_for(3500ms);  // well past the 1 s stall limit
    resumeRequest = true;
  });
  int64_t total = 0;
  const auto t0 = Clock::now();
  const Response r = req.Download([&](std::string_view chunk, intptr_t) {
    total += static_cast<int64_t>(chunk.size());
    return true;
  });
  ui.join();
  EXPECT_EQ(r.error, 0) << r.errorMessage;
  EXPECT_EQ(total, 1048576);
  EXPECT_EQ(transfer->BytesReceived(), 1048576);
  // More than 3 s elapsed, which shows the pause really held the transfer.
  EXPECT_GT(Clock::now() - t0, 3s);
  EXPECT_GT(callsWhilePaused, 0);  // the progress callback keeps coming while paused
}

}  // namespace
}  // namespace http
