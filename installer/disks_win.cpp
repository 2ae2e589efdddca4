/*
 * Answers the drive queries through Win32: the list of drive strings, the drive type, the caller's
 * free space, and the Windows directory cut to its root. Every failure comes back as an empty
 * list, false, 0 or an empty string.
 */
#include "installer/disks.h"

#include <windows.h>

#include "common/base/path.h"

namespace installer {

std::vector<std::wstring> LogicalDriveRoots() {
  wchar_t buffer[base::kMaxPath] = {};
  const DWORD length = GetLogicalDriveStringsW(base::kMaxPath, buffer);
  std::vector<std::wstring> roots;
  // A result larger than the buffer is the size the list would need, so the list did not fit and
  // no roots are given.
  if (length == 0 || length > base::kMaxPath) return roots;
  // The buffer holds zero-terminated roots, ended by an empty one.
  for (const wchar_t* root = buffer; *root; root += wcslen(root) + 1) roots.emplace_back(root);
  return roots;
}

bool IsFixedDrive(const std::wstring& root) { return GetDriveTypeW(root.c_str()) == DRIVE_FIXED; }

uint64_t FreeBytesAvailable(const std::wstring& path) {
  ULARGE_INTEGER available{};
  // Only the caller's available bytes are asked for; the total and free-on-volume outputs are
  // passed as null.
  if (!GetDiskFreeSpaceExW(path.c_str(), &available, nullptr, nullptr)) return 0;
  return available.QuadPart;
}

std::wstring WindowsDriveRoot() {
  wchar_t folder[base::kMaxPath] = {};
  const UINT length = GetWindowsDirectoryW(folder, base::kMaxPath);
  // A length at or above the buffer size is the size needed for a longer path, so no root is
  // given.
  if (length == 0 || length >= base::kMaxPath) return {};
  std::wstring root(folder, length);
  return base::StripToRoot(root) ? root : std::wstring();
}

// The Windows build always queries the real drives, so the fakes are ignored.
void SetFakeDisksForTesting(const FakeDisks&) {}

}  // namespace installer
