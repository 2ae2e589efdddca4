/*
 * Checks a file already on disk against a configured size and MD5 by opening it for reading only,
 * then sizing and digesting it through that same handle, and passes the open handle to the caller
 * only on a full match.
 */
#include "delivery/local_file.h"

#include <utility>

#include "common/base/digest_file.h"
#include "common/log/log.h"

namespace delivery {
namespace {
constexpr const char* kLabel = "CWebInstWnd::HasLocalFile";
}  // namespace

bool HasLocalFile(const std::wstring& path, uint32_t size, const VaroBase::Digest& md5,
                  const VaroBase::HashProv& provider, PackageFile& verified) {
  if (!PathExists(path)) return false;
  uint32_t error = 0;
  PackageFile file = PackageFile::OpenForReading(path, error);
  if (!file.is_open()) {
    PLOG_AS(plog::error, kLabel) << "Open exist file failed";
    return false;
  }
  uint64_t actual = 0;
  if (!file.Size(actual)) {
    PLOG_AS(plog::error, kLabel) << "Get size failed";
    return false;
  }
  // The high 32 bits must be zero before the low bits are compared, so 4294967296 bytes (low bits
  // 0) cannot match a configured size of 0.
  if ((actual >> 32) != 0 || static_cast<uint32_t>(actual) != size) {
    PLOG_AS(plog::error, kLabel) << "size not equal";
    return false;
  }
  const VaroBase::FileDigest digest = VaroBase::DigestFile(file.native(), size, provider);
  switch (digest.status) {
    case VaroBase::DigestFileStatus::kReadFailed:
      PLOG_AS(plog::error, kLabel) << "Read file error";
      return false;
    case VaroBase::DigestFileStatus::kMappingFailed:
      PLOG_AS(plog::error, kLabel) << "Map file failed";
      return false;
    case VaroBase::DigestFileStatus::kOk:
      break;
  }
  if (!VaroBase::DigestEqual(digest.digest, md5)) return false;
  verified = std::move(file);
  return true;
}

}  // namespace delivery
