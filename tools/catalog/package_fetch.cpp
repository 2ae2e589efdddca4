/*
 * Fetches one package file through the installer's download routine into a throwaway folder, and
 * reports the size and MD5 of what arrived, whether or not it passed the configured checks. A
 * control object passes the transfer's byte count to the caller's callback. The scratch folder's
 * destructor removes the download when the function returns. When the fetch ends in an outcome
 * other than done, create-failed or hash-failed, the digest is computed again from the temporary
 * file the attempt left.
 */
#include "tools/catalog/package_fetch.h"

#include <atomic>
#include <chrono>
#include <exception>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "common/base/hash_algorithm.h"
#include "delivery/fetch_file.h"

namespace catalog {
namespace {

namespace fs = std::filesystem;

// Passes the transfer's byte count on as it grows.
class ProgressControl : public delivery::ITransferControl {
 public:
  explicit ProgressControl(const FetchProgress& progress) : progress_(progress) {}
  void OnProgress(http::Transfer& transfer) override {
    if (progress_) progress_(static_cast<uint64_t>(transfer.BytesReceived()));
  }

 private:
  // Holds a reference, so the callback must outlive this object; FetchPackageFile gets it from its
  // own caller.
  const FetchProgress& progress_;
};

// A folder of its own under the system's temporary folder, removed with what it holds.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::random_device random;
    // Two random numbers in the name make a clash with another run's folder unlikely.
    path_ = fs::temp_directory_path() / ("qira-catalog-" + std::to_string(random()) + std::to_string(random()));
    fs::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The MD5 of what a failed attempt left on disk, read in pieces.
VaroBase::Digest DigestOnDisk(const fs::path& path, const VaroBase::HashProv& provider) {
  std::ifstream in(path, std::ios::binary);
  // An empty digest means failure; the caller turns it into hashError.
  if (!in) return {};
  VaroBase::Hash hash;
  hash.Create(provider);
  std::vector<char> piece(1 << 20);
  // The last read is usually short and sets eof, but gcount still counts its bytes, so the tail is
  // hashed before the loop stops.
  while (in) {
    in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
    if (in.gcount() > 0) hash.HashData(piece.data(), static_cast<uint32_t>(in.gcount()));
  }
  // A normal end of file sets eof and fail; only bad() marks a real read error.
  return in.bad() ? VaroBase::Digest{} : VaroBase::GetHashValue(hash);
}

}  // namespace

FetchedFile FetchPackageFile(const PackageFile& file, const FetchProgress& progress) {
  FetchedFile out;
  ScratchFolder folder;
  VaroBase::HashProv provider;
  delivery::DownloadItem item;
  item.path = (folder.path() / "package").wstring();
  item.url = file.url;
  item.size = file.size;
  item.md5 = VaroBase::HexToBytes(file.md5);
  try {
    // Without a hashing context nothing is fetched, and only hashError is filled.
    provider.AcquireContext();
  } catch (const std::exception& e) {
    out.hashError = e.what();
    return out;
  }
  ProgressControl control(progress);
  const delivery::FetchResult r = delivery::FetchFile(item, provider, control);
  out.transportError = r.response.error;
  out.transportMessage = r.response.errorMessage;
  out.status = r.response.status;
  out.size = static_cast<uint64_t>(r.response.bytesReceived);
  // One final call with the total, because the last OnProgress may come before the transfer's last
  // bytes.
  if (progress) progress(out.size);
  switch (r.outcome) {
    case delivery::FetchOutcome::kDone:
      out.md5 = item.md5;  // verified equal while it streamed
      break;
    case delivery::FetchOutcome::kCreateFailed:
      out.transportError = -1;
      out.transportMessage = "cannot create the download's temporary file";
      break;
    case delivery::FetchOutcome::kHashFailed:
      out.hashError = "the MD5 service failed";
      break;
    default:
      try {
        // For the remaining outcomes, such as a size or MD5 mismatch, the file the attempt left
        // behind is hashed to show what actually arrived.
        out.md5 = DigestOnDisk(fs::path(delivery::TemporaryPath(item)), provider);
        if (out.md5.empty()) out.hashError = "cannot read back the downloaded file";
      } catch (const std::exception& e) {
        out.hashError = e.what();
      }
      break;
  }
  return out;
}

}  // namespace catalog
