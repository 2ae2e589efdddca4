#pragma once
// The drives of this machine and the space free on them, as the options page
// asks: the logical drive roots, whether a root is a fixed disk, the bytes
// available to this user, and the root of the drive that holds Windows.
// UI thread; each call is a short synchronous query.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace installer {

// The roots in the order the system lists them ("C:\", "D:\", ...), from a
// 260-character buffer as the shell fills it.
std::vector<std::wstring> LogicalDriveRoots();
bool IsFixedDrive(const std::wstring& root);
// Bytes available to the calling user on the volume of `path`; 0 when the
// query fails (a missing drive, an unreadable path).
uint64_t FreeBytesAvailable(const std::wstring& path);
// "C:\" when Windows lives on C:, empty when the system cannot say.
std::wstring WindowsDriveRoot();

// The Linux build has no drives: tests describe the machine. The default is one
// fixed drive C:\ with 100 GiB free.
struct FakeDrive {
  std::wstring root;                   // "C:\"
  bool fixed = true;
  std::optional<uint64_t> freeBytes;   // absent: the query fails
};
struct FakeDisks {
  std::vector<FakeDrive> drives = {{L"C:\\", true, 100ull << 30}};
  std::wstring windowsRoot = L"C:\\";
};
void SetFakeDisksForTesting(const FakeDisks& disks);

}  // namespace installer
