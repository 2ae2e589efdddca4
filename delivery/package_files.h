#pragma once
// Removing the downloaded package files once the installer no longer needs them.
#include <string>

namespace delivery {

// Deletes one file; false when it could not be deleted (or did not exist).
bool DeletePackageFile(const std::wstring& path);
// Removes a folder, which succeeds only when it is empty.
bool RemoveEmptyFolder(const std::wstring& path);

}  // namespace delivery
