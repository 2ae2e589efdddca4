#include "delivery/package_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "common/base/file_util.h"
#include "common/base/strings.h"

namespace delivery {
namespace {

std::string Native(const std::wstring& path) { return base::WideToUtf8(base::NativePath(path)); }

// "No sharing": an exclusive lock that another handle cannot take.
bool LockExclusive(int fd) { return flock(fd, LOCK_EX | LOCK_NB) == 0; }
// "Readers only": a shared lock, which other readers may take and writers not.
bool LockShared(int fd) { return flock(fd, LOCK_SH | LOCK_NB) == 0; }

}  // namespace

PackageFile PackageFile::CreateForWriting(const std::wstring& path, uint32_t& error) {
  const int fd = open(Native(path).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = static_cast<uint32_t>(errno);
    return {};
  }
  // Truncate only once the lock is ours, as a sharing violation on Windows
  // leaves the other handle's file untouched.
  if (!LockExclusive(fd) || ftruncate(fd, 0) != 0) {
    error = static_cast<uint32_t>(errno);
    close(fd);
    return {};
  }
  return Adopt(fd);
}

PackageFile PackageFile::OpenForReading(const std::wstring& path, uint32_t& error) {
  const int fd = open(Native(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || !LockShared(fd)) {
    error = static_cast<uint32_t>(errno);
    if (fd >= 0) close(fd);
    return {};
  }
  return Adopt(fd);
}

bool PackageFile::Write(const void* data, size_t size, uint32_t& error) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(file_, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = static_cast<uint32_t>(errno);
      return false;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool PackageFile::Size(uint64_t& size) const {
  struct stat st {};
  if (fstat(file_, &st) != 0) return false;
  size = static_cast<uint64_t>(st.st_size);
  return true;
}

bool PackageFile::Identity(FileIdentity& identity) const {
  struct stat st {};
  if (fstat(file_, &st) != 0) return false;
  identity.volume = static_cast<uint64_t>(st.st_dev);
  identity.index = static_cast<uint64_t>(st.st_ino);
  return true;
}

void PackageFile::Close() {
  if (open_) close(file_);
  open_ = false;
}

bool PathExists(const std::wstring& path) {
  struct stat st {};
  return stat(Native(path).c_str(), &st) == 0;
}

bool CreateFolders(const std::wstring& path) {
  std::error_code ec;
  std::filesystem::create_directories(Native(path), ec);
  return std::filesystem::is_directory(Native(path), ec);
}

// rename(2) ignores open handles; a file held without sharing (an exclusive
// lock) refuses the move here as it does on Windows.
bool MoveIntoPlace(const std::wstring& from, const std::wstring& to, uint32_t& error) {
  const std::string target = Native(to);
  const int fd = open(target.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
    close(fd);
    if (held) {
      error = EBUSY;
      return false;
    }
  }
  if (rename(Native(from).c_str(), target.c_str()) != 0) {
    error = static_cast<uint32_t>(errno);
    return false;
  }
  return true;
}

}  // namespace delivery
