/*
 * Windows side of the temporary folder: a folder is held as a handle opened without following
 * reparse points, its security facts are read through that handle, new folders get the protected
 * descriptor and fail if the path already exists, and random bits come from the system generator.
 */
#include "delivery/temp_folder.h"

#include <windows.h>
#include <bcrypt.h>

#include "common/log/log.h"
#include "delivery/folder_security_win.h"

namespace delivery {
namespace {

class WindowsFolderTrust : public IFolderTrustSource {
 public:
  explicit WindowsFolderTrust(bool underWine) : kinds_(underWine) {}

  // The path is unused: the facts come from the held handle.
  bool ReadFacts(const std::wstring&, const HeldFolder& folder, FolderFacts& facts,
                 uint32_t& error) override {
    return ReadFolderFacts(static_cast<HANDLE>(folder.native()), kinds_, facts, error);
  }

 private:
  SidKinds kinds_;
};

}  // namespace

HeldFolder HeldFolder::Open(const std::wstring& path, uint32_t& error) {
  // BACKUP_SEMANTICS is needed to open a directory at all, OPEN_REPARSE_POINT opens a junction
  // itself rather than its target, and leaving out FILE_SHARE_DELETE keeps the folder from being
  // removed or renamed on Windows while held.
  HANDLE h = CreateFileW(path.c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    error = GetLastError();
    return {};
  }
  HeldFolder f;
  f.file_ = h;
  f.open_ = true;
  return f;
}

void HeldFolder::Close() {
  if (open_) CloseHandle(static_cast<HANDLE>(file_));
  open_ = false;
}

std::unique_ptr<IFolderTrustSource> MakeFolderTrustSource() {
  const bool underWine = RunningUnderWine();
  if (underWine) PLOG_INFO << "under Wine: the token's user counts as Administrators for folder trust";
  return std::make_unique<WindowsFolderTrust>(underWine);
}

bool CreateProtectedFolder(const std::wstring& path, uint32_t& error) {
  ProtectedFolderSecurity security;
  if (!security.Build(error)) return false;
  SECURITY_ATTRIBUTES sa{sizeof(sa), security.get(), FALSE};
  if (CreateDirectoryW(path.c_str(), &sa)) return true;
  error = GetLastError();
  return false;
}

bool AlreadyExists(uint32_t error) { return error == ERROR_ALREADY_EXISTS; }

uint32_t RandomBits24() {
  unsigned char bytes[3] = {};
  BCryptGenRandom(nullptr, bytes, sizeof(bytes), BCRYPT_USE_SYSTEM_PREFERRED_RNG);
  // Big-endian packing: bytes 01 02 03 give 0x010203, so the result lies in 0..0xFFFFFF.
  return (uint32_t{bytes[0]} << 16) | (uint32_t{bytes[1]} << 8) | bytes[2];
}

}  // namespace delivery
