/*
 * Win32 clean-up helpers: DeleteFileW for a file, RemoveDirectoryW for an empty folder.
 */
#include "delivery/package_files.h"

#include <windows.h>

namespace delivery {

bool DeletePackageFile(const std::wstring& path) { return DeleteFileW(path.c_str()) != 0; }

bool RemoveEmptyFolder(const std::wstring& path) { return RemoveDirectoryW(path.c_str()) != 0; }

}  // namespace delivery
