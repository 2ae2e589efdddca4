/*
 * Runs a plan's items in order on the worker: each RunItem reuses a matching file already on disk
 * or fetches the item, and a success keeps the verified file, adds the item's size to the
 * completed total and advances the current index. A failed attempt draws on one retry budget for
 * the whole run and either returns for the same index or reports the failure. The run hands itself
 * to FetchFile as transfer control, so transfer callbacks land here, and holder_ exposes the
 * active transfer to the UI thread.
 */
#include "delivery/download_run.h"

#include <chrono>
#include <thread>
#include <utility>

#include "common/base/win_exception.h"
#include "common/log/log.h"
#include "delivery/local_file.h"

namespace delivery {
namespace {
constexpr const char* kLabel = "CWebInstWnd::StartDownload";
}  // namespace

DownloadRun::DownloadRun(const DownloadPlan& plan, const VaroBase::HashProv& provider,
                         const std::atomic<bool>& cancel, IDownloadObserver& observer,
                         FetchOptions options)
    : plan_(plan), provider_(provider), cancel_(cancel), observer_(observer), options_(options) {}

void DownloadRun::Run() {
  // Cancel is checked before each attempt; a cancelled run returns without any observer call.
  while (!cancel_.load()) {
    const size_t index = current_.load();
    if (index >= plan_.items.size()) {
      PLOG_AS(plog::info, kLabel) << "all package files in place";
      observer_.OnDownloadDone();
      return;
    }
    if (!RunItem(plan_.items[index])) return;
  }
}

// One attempt at `item`; true when the run goes on (next item or a retry).
bool DownloadRun::RunItem(const DownloadItem& item) {
  const size_t index = current_.load();
  observer_.OnFileStart(index);
  PLOG_AS(plog::info, kLabel) << "url:" << item.url;

  FetchOutcome outcome;
  PackageFile verified;
  try {
    if (HasLocalFile(item.path, static_cast<uint32_t>(item.size), item.md5, provider_, verified)) {
      outcome = FetchOutcome::kDone;
    } else {
      FetchResult fetched = FetchFile(item, provider_, *this, options_);
      outcome = fetched.outcome;
      verified = std::move(fetched.verified);
    }
  } catch (const VaroBase::win_exception& e) {
    PLOG_AS(plog::error, kLabel) << e.what();
    outcome = FetchOutcome::kHashFailed;
  }
  if (outcome == FetchOutcome::kCancelled) return false;
  if (outcome == FetchOutcome::kDone) {
    verified_.push_back(std::move(verified));
    completed_ += item.size;
    current_.store(index + 1);
    return true;
  }
  observer_.OnAttemptFailed(index, outcome);
  // retries_ is never reset on success: from 0, failures one to seven return true for another try
  // at the same index, while the eighth makes it 8, not below kRetryLimit, and ends the run.
  if (IsRetryable(outcome) && ++retries_ < kRetryLimit && !cancel_.load()) return true;
  observer_.OnDownloadFailed(index);
  return false;
}

std::vector<PackageFile> DownloadRun::TakeVerifiedFiles() { return std::exchange(verified_, {}); }

void DownloadRun::OnTransferStart(const std::shared_ptr<http::Transfer>& transfer) {
  holder_.Set(transfer);
}

void DownloadRun::OnProgress(http::Transfer& transfer) {
  if (resumeRequest_.load()) {
    observer_.OnResumed();
    transfer.Resume();
    resumeRequest_.exchange(false);
  } else if (pauseRequest_.load()) {
    observer_.OnPaused();
    transfer.Pause();
    pauseRequest_.exchange(false);
    // libcurl calls back only about once a second while paused: the pause is
    // waited out here, so that a resume or a close takes effect at once.
    while (!cancel_.load() && !resumeRequest_.load() && !pauseRequest_.load())
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // A resume that arrived during the wait is applied in this same callback instead of at the
    // next one.
    if (resumeRequest_.load()) OnProgress(transfer);
  }
}

// Clearing the holder under requestLock_ means a later request sees no transfer and returns false.
void DownloadRun::OnTransferEnd() {
  observer_.OnTransferEnd();
  std::lock_guard<std::mutex> guard(requestLock_);
  holder_.Clear();
  pauseRequest_.exchange(false);
  resumeRequest_.exchange(false);
}

bool DownloadRun::RequestPause() {
  std::lock_guard<std::mutex> guard(requestLock_);
  if (!holder_.Get()) return false;
  pauseRequest_.exchange(true);
  return true;
}

bool DownloadRun::RequestResume() {
  std::lock_guard<std::mutex> guard(requestLock_);
  if (!holder_.Get()) return false;
  resumeRequest_.exchange(true);
  return true;
}

ProgressFigures DownloadRun::Figures() const {
  ProgressFigures f;
  f.completed = completed_.load();
  f.total = plan_.totalSize;
  if (const std::shared_ptr<http::Transfer> transfer = holder_.Get()) {
    f.speed = transfer->AverageSpeed();
    f.received = transfer->BytesReceived();
  }
  return f;
}

}  // namespace delivery
