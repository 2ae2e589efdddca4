/*
 * The open_ flag, not the handle value, decides whether Close releases anything, so a moved-from
 * PackageFile closes nothing.
 */
#include "delivery/package_file.h"

#include <utility>

namespace delivery {

PackageFile::PackageFile(PackageFile&& other) noexcept
    : file_(other.file_), open_(std::exchange(other.open_, false)) {}

PackageFile& PackageFile::operator=(PackageFile&& other) noexcept {
  if (this != &other) {
    Close();
    file_ = other.file_;
    open_ = std::exchange(other.open_, false);
  }
  return *this;
}

PackageFile PackageFile::Adopt(VaroBase::NativeFile file) {
  PackageFile f;
  f.file_ = file;
  f.open_ = true;
  return f;
}

bool PackageFile::is_open() const { return open_; }

}  // namespace delivery
