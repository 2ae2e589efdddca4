#include "installer/disks.h"

#include <cwctype>

#include "common/base/path.h"

namespace installer {
namespace {

FakeDisks& Disks() {
  static FakeDisks disks;
  return disks;
}

// Takes the path by value because StripToRoot changes it; when StripToRoot fails, no drive is
// found, so IsFixedDrive gives false and FreeBytesAvailable gives 0.
const FakeDrive* FindDrive(std::wstring path) {
  if (!base::StripToRoot(path)) return nullptr;
  for (const FakeDrive& drive : Disks().drives) {
    if (drive.root.size() == path.size() &&
        std::equal(path.begin(), path.end(), drive.root.begin(),
                   [](wchar_t a, wchar_t b) { return std::towupper(a) == std::towupper(b); }))
      return &drive;
  }
  return nullptr;
}

}  // namespace

std::vector<std::wstring> LogicalDriveRoots() {
  std::vector<std::wstring> roots;
  for (const FakeDrive& drive : Disks().drives) roots.push_back(drive.root);
  return roots;
}

bool IsFixedDrive(const std::wstring& root) {
  const FakeDrive* drive = FindDrive(root);
  return drive && drive->fixed;
}

uint64_t FreeBytesAvailable(const std::wstring& path) {
  const FakeDrive* drive = FindDrive(path);
  // An unlisted drive and a listed drive without freeBytes both give 0, as a failed query does.
  return drive && drive->freeBytes ? *drive->freeBytes : 0;
}

std::wstring WindowsDriveRoot() { return Disks().windowsRoot; }

void SetFakeDisksForTesting(const FakeDisks& disks) { Disks() = disks; }

}  // namespace installer
