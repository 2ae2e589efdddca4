/*
 * Proposes the first install folder from the drive queries and turns a folder chosen in the picker
 * into the install folder.
 */
#include "installer/install_folder.h"

#include "common/base/path.h"
#include "installer/disks.h"

namespace installer {

std::wstring DefaultInstallFolder() {
  std::wstring best;
  uint64_t bestFree = 0;
  for (const std::wstring& root : LogicalDriveRoots()) {
    if (!IsFixedDrive(root)) continue;
    const uint64_t free = FreeBytesAvailable(root);
    // The first fixed drive is taken even with 0 bytes; the strict comparison keeps the earlier
    // drive on a tie, so C: and D: with 50 GiB each give C:.
    if (best.empty() || free > bestFree) {
      best = root;
      bestFree = free;
    }
  }
  if (best.empty()) best = WindowsDriveRoot();
  // Reached only when no fixed drive is listed and the Windows root is unknown.
  if (best.empty()) best = L"C:\\";
  base::Append(best, L"QIRA");
  return best;
}

std::optional<std::wstring> FolderFromPicker(const std::wstring& chosen) {
  // kMaxPath - 1 leaves room for the terminating zero in a 260-character buffer, so 259 characters
  // is the longest path accepted.
  if (chosen.size() > base::kMaxPath - 1) return std::nullopt;
  std::wstring folder = chosen;
  if (base::IsRoot(folder)) base::Append(folder, L"VaroSoft\\QIRA");
  return folder;
}

}  // namespace installer
