#include "delivery/package_file.h"

#include <windows.h>
#include <shlobj.h>

namespace delivery {

PackageFile::PackageFile(PackageFile&& other) noexcept : file_(other.file_), open_(other.open_) {
  other.open_ = false;
}

PackageFile& PackageFile::operator=(PackageFile&& other) noexcept {
  if (this != &other) {
    Close();
    file_ = other.file_;
    open_ = other.open_;
    other.open_ = false;
  }
  return *this;
}

PackageFile PackageFile::CreateForWriting(const std::wstring& path, uint32_t& error) {
  PackageFile f;
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    error = GetLastError();
    return f;
  }
  f.file_ = h;
  f.open_ = true;
  return f;
}

PackageFile PackageFile::OpenForReading(const std::wstring& path, uint32_t& error) {
  PackageFile f;
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    error = GetLastError();
    return f;
  }
  f.file_ = h;
  f.open_ = true;
  return f;
}

bool PackageFile::is_open() const { return open_; }

bool PackageFile::Write(const void* data, size_t size, uint32_t& error) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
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

void PackageFile::Close() {
  if (open_) CloseHandle(static_cast<HANDLE>(file_));
  open_ = false;
}

bool PathExists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool CreateFolders(const std::wstring& path) {
  SHCreateDirectoryExW(nullptr, path.c_str(), nullptr);
  const DWORD attrs = GetFileAttributesW(path.c_str());
  return attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY);
}

bool MoveIntoPlace(const std::wstring& from, const std::wstring& to, uint32_t& error) {
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
  error = GetLastError();
  return false;
}

}  // namespace delivery
