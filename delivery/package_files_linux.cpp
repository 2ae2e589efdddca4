/*
 * POSIX clean-up helpers: unlink for a file, rmdir for a folder, which fails unless the folder is
 * empty.
 */
#include "delivery/package_files.h"

#include <unistd.h>

#include "common/base/file_util.h"
#include "common/base/strings.h"

namespace delivery {
namespace {
std::string Native(const std::wstring& path) { return base::WideToUtf8(base::NativePath(path)); }
}  // namespace

bool DeletePackageFile(const std::wstring& path) { return unlink(Native(path).c_str()) == 0; }

bool RemoveEmptyFolder(const std::wstring& path) { return rmdir(Native(path).c_str()) == 0; }

}  // namespace delivery
