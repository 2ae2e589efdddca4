#pragma once
// Whether a verified copy of a package file is already on disk (left by an
// earlier run), so that it need not be fetched again.
#include <cstdint>
#include <string>

#include "common/base/digest.h"
#include "delivery/package_file.h"

namespace delivery {

// True when the file at `path` is exactly `size` bytes (a file of 4 GiB or
// more never is: only the low 32 bits of a configured size are compared) and
// its MD5 equals `md5`. Failures to open, size or read it are logged at ERROR
// under "CWebInstWnd::HasLocalFile"; a missing file and a digest mismatch are
// not. The file is opened for reading only (PackageFile::OpenForReading) and
// digested through that handle; on true `verified` takes the handle, so that
// the bytes checked stay the bytes a later reader or process start gets for
// as long as the caller holds it. On false the file is closed. May throw
// VaroBase::win_exception when the MD5 service fails.
bool HasLocalFile(const std::wstring& path, uint32_t size, const VaroBase::Digest& md5,
                  const VaroBase::HashProv& provider, PackageFile& verified);

}  // namespace delivery
