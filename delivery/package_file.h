#pragma once
// The file operations of the download: the temporary file written without
// sharing, a verified copy held open for reading only, the rename into place
// and the temporary folder. Windows: CreateFileW share modes, MoveFileExW,
// SHCreateDirectoryExW. Linux: flock stands in for share modes (exclusive for
// "no sharing", shared for "readers only").
#include <cstdint>
#include <string>

#include "common/base/native_file.h"

namespace delivery {

// Which file an open handle refers to, whatever its path is now.
struct FileIdentity {
  uint64_t volume = 0;
  uint64_t index = 0;
  bool operator==(const FileIdentity&) const = default;
};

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
  // An existing file, read access, shared with readers only: while it is open
  // nobody can write, rename or delete it, and a process can still be started
  // from it or read it.
  static PackageFile OpenForReading(const std::wstring& path, uint32_t& error);
  // Takes ownership of a file the platform has opened.
  static PackageFile Adopt(VaroBase::NativeFile file);

  bool is_open() const;
  // Writes all of `size` bytes; false with `error` set otherwise.
  bool Write(const void* data, size_t size, uint32_t& error);
  bool Size(uint64_t& size) const;
  bool Identity(FileIdentity& identity) const;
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
