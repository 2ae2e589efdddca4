/*
 * Windows PackageFile and path helpers built on CreateFileW, WriteFile, GetFileSizeEx,
 * GetFileInformationByHandle, SHCreateDirectoryExW and MoveFileExW. Both openers go through Open,
 * which turns a failed CreateFileW into an empty, closed PackageFile with GetLastError in error.
 * The share mode passed there gives the download its guarantees: 0 refuses every other opener,
 * FILE_SHARE_READ admits readers only.
 */
#include "delivery/package_file.h"

#include <windows.h>
#include <shlobj.h>

namespace delivery {
namespace {

// An open file of the given access, sharing and creation rule.
PackageFile Open(const std::wstring& path, DWORD access, DWORD share, DWORD disposition,
                 uint32_t& error) {
  HANDLE h = CreateFileW(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    error = GetLastError();
    return {};
  }
  return PackageFile::Adopt(h);
}

}  // namespace

PackageFile PackageFile::CreateForWriting(const std::wstring& path, uint32_t& error) {
  return Open(path, GENERIC_WRITE, 0, CREATE_ALWAYS, error);
}

PackageFile PackageFile::OpenForReading(const std::wstring& path, uint32_t& error) {
  return Open(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, error);
}

bool PackageFile::Write(const void* data, size_t size, uint32_t& error) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    // WriteFile takes a DWORD count, so each call asks for at most 1 GiB (0x40000000); a 3 GiB
    // buffer goes out in three calls, advancing by what each wrote.
    const DWORD ask = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(static_cast<HANDLE>(file_), p, ask, &written, nullptr)) {
      error = GetLastError();
      return false;
    }
    p += written;
    size -= written;
  }
  return true;
}

bool PackageFile::Size(uint64_t& size) const {
  LARGE_INTEGER li{};
  if (!GetFileSizeEx(static_cast<HANDLE>(file_), &li)) return false;
  size = static_cast<uint64_t>(li.QuadPart);
  return true;
}

bool PackageFile::Identity(FileIdentity& identity) const {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(static_cast<HANDLE>(file_), &info)) return false;
  identity.volume = info.dwVolumeSerialNumber;
  // The file index arrives in two 32-bit halves, joined with the high half on top.
  identity.index = (uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  return true;
}

void PackageFile::Close() {
  if (open_) CloseHandle(static_cast<HANDLE>(file_));
  open_ = false;
}

bool PathExists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool CreateFolders(const std::wstring& path) {
  SHCreateDirectoryExW(nullptr, path.c_str(), nullptr);
  // The result comes from the attribute check, so an existing folder counts as success and a file
  // at the path as failure.
  const DWORD attrs = GetFileAttributesW(path.c_str());
  return attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY);
}

bool MoveIntoPlace(const std::wstring& from, const std::wstring& to, uint32_t& error) {
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
  error = GetLastError();
  return false;
}

}  // namespace delivery
