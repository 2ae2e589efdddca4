#pragma once
// The download run: every item of a plan fetched in order on one worker task,
// verified files reused, a shared budget of automatic retries, pause and resume
// of the running transfer, and the live figures of the progress page. The
// window drives it (Run on its worker; pause, resume, re-download from its UI
// thread) and observes it through IDownloadObserver.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "app/http_request.h"
#include "common/base/hash_algorithm.h"
#include "delivery/download_plan.h"
#include "delivery/fetch_file.h"
#include "delivery/package_file.h"

namespace delivery {

// One call per state change, all on the thread that runs the run. The window
// turns each into the progress page's UI action, posted to the UI thread.
class IDownloadObserver {
 public:
  virtual ~IDownloadObserver() = default;
  // Every attempt at `index` begins (also after an automatic retry).
  virtual void OnFileStart(size_t index) = 0;
  // A transfer has ended, whatever its outcome.
  virtual void OnTransferEnd() = 0;
  virtual void OnPaused() = 0;
  virtual void OnResumed() = 0;
  // An attempt failed (retried or not); not called for a cancel.
  virtual void OnAttemptFailed(size_t index, FetchOutcome outcome) = 0;
  // The run stopped at `index`, which stays current for a re-download.
  virtual void OnDownloadFailed(size_t index) = 0;
  // Every item is in place.
  virtual void OnDownloadDone() = 0;
};

// What the progress page shows, read at one moment.
struct ProgressFigures {
  uint64_t completed = 0;  // sizes of the items already in place
  uint64_t total = 0;      // sizes of all items
  int64_t speed = 0;       // average of the active transfer, bytes/s; 0 without one
  int64_t received = 0;    // body bytes of the active transfer; 0 without one
};

// Seven automatic retries per run, shared by all its files.
inline constexpr int kRetryLimit = 8;

class DownloadRun : private ITransferControl {
 public:
  // `plan`, `provider`, `cancel` and `observer` must outlive the run.
  DownloadRun(const DownloadPlan& plan, const VaroBase::HashProv& provider,
              const std::atomic<bool>& cancel, IDownloadObserver& observer,
              FetchOptions options = {});

  // Worker thread: processes the current item and every later one until all
  // are in place (OnDownloadDone), the run fails (OnDownloadFailed) or the
  // cancel flag rises (the run ends with no further call).
  void Run();

  // UI thread. While a transfer is active: ask its progress callback to pause
  // (resume) it and return true; otherwise do nothing and return false.
  bool RequestPause();
  bool RequestResume();
  // UI thread, re-download: a fresh retry budget; then Run again.
  void ResetRetries() { retries_.store(0); }

  // Worker thread, after Run: every item in place so far, held open for
  // reading only since its verification (a reused file since its digest), in
  // item order; the caller holds them from now on, until the package
  // installer has ended. The run keeps none.
  std::vector<PackageFile> TakeVerifiedFiles();

  // Any thread.
  ProgressFigures Figures() const;
  bool HasActiveTransfer() const { return holder_.Get() != nullptr; }
  size_t CurrentItem() const { return current_.load(); }
  int RetryCount() const { return retries_.load(); }

 private:
  // ITransferControl, on the worker.
  void OnTransferStart(const std::shared_ptr<http::Transfer>& transfer) override;
  void OnProgress(http::Transfer& transfer) override;
  void OnTransferEnd() override;
  bool Cancelled() const override { return cancel_.load(); }

  bool RunItem(const DownloadItem& item);  // false: stop the run

  const DownloadPlan& plan_;
  const VaroBase::HashProv& provider_;
  const std::atomic<bool>& cancel_;
  IDownloadObserver& observer_;
  FetchOptions options_;

  http::TransferHolder holder_;
  // Orders a request against the end of a transfer: a request is either seen
  // by that transfer or refused, never left over for the next file.
  std::mutex requestLock_;
  std::atomic<bool> pauseRequest_{false};
  std::atomic<bool> resumeRequest_{false};
  std::atomic<size_t> current_{0};
  std::atomic<uint64_t> completed_{0};
  std::atomic<int> retries_{0};
  std::vector<PackageFile> verified_;  // worker thread only
};

}  // namespace delivery
