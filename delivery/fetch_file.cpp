/*
 * Makes one download attempt for a single item. It creates the temporary file, then streams the
 * body through an Attempt that hashes and writes each chunk. Judge then gives the attempt one
 * outcome. Only a kDone attempt is renamed onto the final path and reopened for reading, and the
 * reopened file is checked to be the one that was written. The ITransferControl is told when the
 * transfer starts, makes progress and ends, and it is asked about cancelling at every chunk and
 * progress callback.
 */
#include "delivery/fetch_file.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <thread>

#include "common/base/digest.h"
#include "common/base/win_exception.h"
#include "common/log/log.h"
#include "delivery/package_file.h"

namespace delivery {
namespace {

constexpr const char* kLabel = "CWebInstWnd::StartDownload";
// The write callback is a lambda inside StartDownload; the log names lambdas so.
constexpr const char* kWriteLabel = "CWebInstWnd::StartDownload::lambda";

// Everything the write callback touches during one attempt.
struct Attempt {
  PackageFile file;
  VaroBase::Hash hash;
  ITransferControl* control = nullptr;
  bool hashFailed = false;

  // The chunk is hashed before it is written, and a false return stops the download. A hash fault
  // sets hashFailed, so Judge reports kHashFailed. A failed write sets no flag, so Judge sees it
  // through the response's error as a transport error.
  bool OnChunk(std::string_view chunk) {
    try {
      hash.HashData(chunk.data(), static_cast<uint32_t>(chunk.size()));
    } catch (const VaroBase::win_exception& e) {
      PLOG_AS(plog::error, kWriteLabel) << e.what();
      hashFailed = true;
      return false;
    }
    uint32_t error = 0;
    if (!file.Write(chunk.data(), chunk.size(), error)) {
      // Only the low 16 bits of the error are logged, so an error of 27 shows as "err:27".
      PLOG_AS(plog::error, kWriteLabel) << fmt::format("write file failed, err:{}", error & 0xFFFF);
      return false;
    }
    return !control->Cancelled();
  }
};

// Retries the rename while something holds the final path, up to the give-up
// time; a cancel ends the wait at once.
bool RenameIntoPlace(const DownloadItem& item, const ITransferControl& control,
                     std::chrono::milliseconds giveUp, uint32_t& error) {
  const auto deadline = std::chrono::steady_clock::now() + giveUp;
  // The pause doubles up to 500 ms. With a 400 ms give-up time, tries happen at about 0, 50, 150
  // and 350 ms. The next pause of 400 ms would pass the deadline, so the function gives up after
  // four tries.
  auto pause = std::chrono::milliseconds(50);
  while (!MoveIntoPlace(TemporaryPath(item), item.path, error)) {
    if (control.Cancelled() || std::chrono::steady_clock::now() + pause > deadline) return false;
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(500));
  }
  return true;
}

// Opens the renamed file for reading only and makes sure it is the file that
// was written: between the write handle's close and this open, something
// else could have taken the final name.
void HoldVerified(const DownloadItem& item, const std::optional<FileIdentity>& written,
                  FetchResult& result) {
  result.verified = PackageFile::OpenForReading(item.path, result.error);
  FileIdentity held;
  // A nullopt written identity never compares equal, so a file whose identity could not be read is
  // never held.
  if (result.verified.is_open() && result.verified.Identity(held) && held == written) return;
  // When the open succeeded but the identity differs, no system error happened, so the error is
  // reset to 0.
  if (result.verified.is_open()) result.error = 0;
  result.verified.Close();
  PLOG_AS(plog::error, kLabel) << fmt::format("hold verified file failed, err:{}", result.error);
  result.outcome = FetchOutcome::kHoldFailed;
}

FetchResult Judge(const DownloadItem& item, Attempt& attempt, FetchResult result,
                  const ITransferControl& control) {
  const http::Response& r = result.response;
  // Cancel is checked first because a cancelled transfer would otherwise show up as a transport
  // error, which is retried.
  if (control.Cancelled()) {
    result.outcome = FetchOutcome::kCancelled;
    return result;
  }
  if (attempt.hashFailed) {
    result.outcome = FetchOutcome::kHashFailed;
    return result;
  }
  if (r.error != 0) {
    PLOG_AS(plog::error, kLabel) << "download error:" << r.errorMessage;
    result.outcome = FetchOutcome::kTransportError;
    return result;
  }
  // Error pages fail here, because their body length differs from the expected size.
  if (static_cast<uint64_t>(r.bytesReceived) != item.size) {
    PLOG_AS(plog::error, kLabel) << "size verify failed";
    result.outcome = FetchOutcome::kSizeMismatch;
    return result;
  }
  if (!VaroBase::DigestEqual(VaroBase::GetHashValue(attempt.hash), item.md5)) {
    PLOG_AS(plog::error, kLabel) << "md5 verify failed";
    result.outcome = FetchOutcome::kDigestMismatch;
    return result;
  }
  result.outcome = FetchOutcome::kDone;
  return result;
}

}  // namespace

// Size and digest mismatches, rename failures and create failures all end the file's tries at
// once.
bool IsRetryable(FetchOutcome outcome) { return outcome == FetchOutcome::kTransportError; }

const char* OutcomeName(FetchOutcome outcome) {
  switch (outcome) {
    case FetchOutcome::kDone: return "done";
    case FetchOutcome::kCreateFailed: return "create failed";
    case FetchOutcome::kHashFailed: return "hash failed";
    case FetchOutcome::kTransportError: return "transport error";
    case FetchOutcome::kSizeMismatch: return "size mismatch";
    case FetchOutcome::kDigestMismatch: return "digest mismatch";
    case FetchOutcome::kRenameFailed: return "rename failed";
    case FetchOutcome::kHoldFailed: return "hold failed";
    case FetchOutcome::kCancelled: return "cancelled";
  }
  return "?";
}

FetchResult FetchFile(const DownloadItem& item, const VaroBase::HashProv& provider,
                      ITransferControl& control, const FetchOptions& options) {
  FetchResult result;
  Attempt attempt;
  attempt.control = &control;
  std::optional<FileIdentity> written;
  // The temporary file is created before any request is made, so a create failure sends nothing to
  // the server.
  attempt.file = PackageFile::CreateForWriting(TemporaryPath(item), result.error);
  if (!attempt.file.is_open()) {
    PLOG_AS(plog::error, kLabel) << "create tmp file failed";
    result.outcome = FetchOutcome::kCreateFailed;
    return result;
  }
  try {
    attempt.hash.Create(provider);
    {
      http::DownloadRequest request(options.limits);
      // The control gets the transfer before it starts, so pause and resume can act on it.
      control.OnTransferStart(request.transfer());
      request.SetUrl(item.url);
      request.SetRedirect(50, true);
      request.SetVerifySsl(false);
      http::Transfer& transfer = *request.transfer();
      request.SetProgressCallback([&](int64_t, int64_t, int64_t, int64_t, intptr_t) {
        control.OnProgress(transfer);
        return !control.Cancelled();  // ends a paused transfer too
      });
      result.response = request.Download(
          [&attempt](std::string_view chunk, intptr_t) { return attempt.OnChunk(chunk); });
    }
    control.OnTransferEnd();
    // The identity is read while the write handle is still open, so HoldVerified can compare it
    // after the rename.
    if (FileIdentity id; attempt.file.Identity(id)) written = id;
    attempt.file.Close();
    result = Judge(item, attempt, std::move(result), control);
  } catch (const VaroBase::win_exception& e) {
    PLOG_AS(plog::error, kLabel) << e.what();
    result.outcome = FetchOutcome::kHashFailed;
  }
  if (result.outcome != FetchOutcome::kDone) return result;

  attempt.hash.Destroy();
  // A cancel during the rename wait is reported as kCancelled, not as a rename failure.
  if (!RenameIntoPlace(item, control, options.renameGiveUp, result.error)) {
    if (control.Cancelled()) {
      result.outcome = FetchOutcome::kCancelled;
      return result;
    }
    PLOG_AS(plog::error, kLabel) << fmt::format("rename file failed, err:{}", result.error);
    result.outcome = FetchOutcome::kRenameFailed;
    return result;
  }
  HoldVerified(item, written, result);
  return result;
}

FetchResult FetchFile(const DownloadItem& item, const VaroBase::HashProv& provider) {
  // This overload uses a default-constructed control and default FetchOptions.
  ITransferControl plain;
  return FetchFile(item, provider, plain);
}

}  // namespace delivery
