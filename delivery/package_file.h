#pragma once
// The file operations of the download: the temporary file written without
// sharing, a verified copy opened without sharing, the rename into place and
// the temporary folder. Windows: CreateFileW share modes, MoveFileExW,
// SHCreateDirectoryExW. Linux: an exclusive flock stands in for "no sharing".
#include <cstdint>
#include <string>

#include "common/base/native_file.h"

namespace delivery {

// An open file, closed on destruction. Failures carry the platform's error
// code (GetLastError, errno on Linux).
class PackageFile {
 public:
  PackageFile() = default;
  ~PackageFile() { Close(); }
  PackageFile(PackageFile&& other) noexcept;
  PackageFile& operator=(PackageFile&& other) noexcept;
  PackageFile(const PackageFile&) = delete;
  PackageFile& operator=(const PackageFile&) = delete;

  // Always creates, truncating an existing file; write access, no sharing.
  static PackageFile CreateForWriting(const std::wstring& path, uint32_t& error);
  // An existing file, read access, no sharing.
  static PackageFile OpenForReading(const std::wstring& path, uint32_t& error);
  // Takes ownership of a file the platform has opened.
  static PackageFile Adopt(VaroBase::NativeFile file);

  bool is_open() const;
  // Writes all of `size` bytes; false with `error` set otherwise.
  bool Write(const void* data, size_t size, uint32_t& error);
  bool Size(uint64_t& size) const;
  VaroBase::NativeFile native() const { return file_; }
  void Close();

 private:
  VaroBase::NativeFile file_{};
  bool open_ = false;
};

// Whether anything (file or folder) exists at `path`.
bool PathExists(const std::wstring& path);
// Creates `path` and its missing parents; true when it exists afterwards.
bool CreateFolders(const std::wstring& path);
// Moves `from` onto `to`, replacing a file there. Fails (with the platform's
// error code) while another handle holds `to` without sharing.
bool MoveIntoPlace(const std::wstring& from, const std::wstring& to, uint32_t& error);

}  // namespace delivery
