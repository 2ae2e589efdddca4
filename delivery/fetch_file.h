#pragma once
// One package file fetched and verified: streamed into its ".dl.tmp" file
// (each chunk hashed before it is written), judged by transport result, size
// and MD5, and only then renamed to its final name. The download run uses it
// for every attempt; other tools use it to verify files through the
// installer's own download path.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

#include "app/http_request.h"
#include "common/base/hash_algorithm.h"
#include "delivery/download_plan.h"
#include "delivery/package_file.h"

namespace delivery {

enum class FetchOutcome {
  kDone,             // verified and in place under the item's path
  kCreateFailed,     // "create tmp file failed"
  kHashFailed,       // the MD5 service failed; nothing was judged
  kTransportError,   // "download error:" (network, TLS, redirects, write failure)
  kSizeMismatch,     // "size verify failed"
  kDigestMismatch,   // "md5 verify failed"
  kRenameFailed,     // "rename file failed, err:{}": verified, but not in place
  kHoldFailed,       // "hold verified file failed, err:{}": in place, but not the file written
  kCancelled,        // the caller's cancel flag ended the transfer
};

// Only transport errors are worth an automatic retry.
bool IsRetryable(FetchOutcome outcome);
const char* OutcomeName(FetchOutcome outcome);

// What the fetch asks of its caller around the transfer. Every call comes on
// the fetching thread; the defaults make a plain, uncancellable fetch.
class ITransferControl {
 public:
  virtual ~ITransferControl() = default;
  // Before the request is performed, with the transfer that other threads may read.
  virtual void OnTransferStart(const std::shared_ptr<http::Transfer>&) {}
  // From the progress callback (also while paused). The only place where the
  // transfer may be paused or resumed.
  virtual void OnProgress(http::Transfer&) {}
  // After the transfer has ended for any reason, before it is judged.
  virtual void OnTransferEnd() {}
  // Raised: the transfer ends at once, paused or not, and so does a rename back-off.
  virtual bool Cancelled() const { return false; }
};

struct FetchOptions {
  http::Limits limits = http::kDownloadLimits;
  // A freshly written program may be held by a virus scanner for a few seconds:
  // the rename is retried with a short back-off for this long.
  std::chrono::milliseconds renameGiveUp{5000};
};

struct FetchResult {
  FetchOutcome outcome = FetchOutcome::kTransportError;
  http::Response response;  // the transfer's result (empty when none was made)
  uint32_t error = 0;       // platform error code of a failed create, rename or hold
  // kDone: the file at item.path, open for reading only
  // (PackageFile::OpenForReading), and the very file that was written and
  // verified. Nobody can change it while it is held.
  PackageFile verified;
};

// Fetches `item` into TemporaryPath(item) (its folder must exist), verifies it
// and renames it onto item.path, replacing a file there, then holds it open
// (FetchResult::verified). A failed attempt leaves the temporary file on disk
// and never gives it the final name. Logs each failure at ERROR with the
// download's texts. Never throws.
FetchResult FetchFile(const DownloadItem& item, const VaroBase::HashProv& provider,
                      ITransferControl& control, const FetchOptions& options = {});
FetchResult FetchFile(const DownloadItem& item, const VaroBase::HashProv& provider);

}  // namespace delivery
