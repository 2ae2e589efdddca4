#pragma once
// The download's temporary folder. The run is elevated and starts the package
// installer from this folder, so it uses only a folder an ordinary user cannot
// change: one it creates itself with administrators-only security, or an
// existing one that folder_trust.h judges trusted. It holds the folder open for
// the run, so that it cannot be renamed or removed underneath.
// Windows: CreateDirectoryW with a protected security descriptor, CreateFileW
// without FILE_SHARE_DELETE, GetSecurityInfo on that handle. Linux: see
// temp_folder_linux.cpp.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "common/base/native_file.h"
#include "delivery/folder_trust.h"

namespace delivery {

// An open handle on a folder, closed on destruction. Failures carry the
// platform's error code (GetLastError, errno on Linux).
class HeldFolder {
 public:
  HeldFolder() = default;
  ~HeldFolder() { Close(); }
  HeldFolder(HeldFolder&& other) noexcept;
  HeldFolder& operator=(HeldFolder&& other) noexcept;
  HeldFolder(const HeldFolder&) = delete;
  HeldFolder& operator=(const HeldFolder&) = delete;

  // Opens whatever is at `path` as itself, never what a junction or link there
  // points to, without delete sharing: on Windows the folder can then be
  // neither renamed nor removed until Close.
  static HeldFolder Open(const std::wstring& path, uint32_t& error);

  bool is_open() const { return open_; }
  VaroBase::NativeFile native() const { return file_; }
  void Close();

 private:
  VaroBase::NativeFile file_{};
  bool open_ = false;
};

// Where the facts about a held folder come from. The platform's source reads
// them through the held handle, so the folder judged is the folder used.
class IFolderTrustSource {
 public:
  virtual ~IFolderTrustSource() = default;
  // The facts of `folder`, opened from `path`; false with `error` set when
  // they cannot be read.
  virtual bool ReadFacts(const std::wstring& path, const HeldFolder& folder, FolderFacts& facts,
                         uint32_t& error) = 0;
};

std::unique_ptr<IFolderTrustSource> MakeFolderTrustSource();

// Creates the folder `path` (its parent must exist) with the installer's own
// security: owner Administrators, full control for SYSTEM and Administrators,
// read and execute for the installing user, all inherited by what is created
// inside, nothing inherited from the parent. Fails when anything is at `path`
// already; `AlreadyExists(error)` tells that failure apart.
bool CreateProtectedFolder(const std::wstring& path, uint32_t& error);
bool AlreadyExists(uint32_t error);

// The temporary folder of one run: its path, and the handle that holds it.
class TempFolder {
 public:
  TempFolder() = default;
  TempFolder(std::wstring path, HeldFolder held) : path_(std::move(path)), held_(std::move(held)) {}

  const std::wstring& path() const { return path_; }
  bool held() const { return held_.is_open(); }
  // Lets the folder go, before it is removed at the end of the run.
  void Release() { held_.Close(); }

 private:
  std::wstring path_;
  HeldFolder held_;
};

// Six random lower-case hexadecimal digits.
std::wstring RandomSuffix();
// 24 bits from the platform's random source (BCryptGenRandom, getrandom).
uint32_t RandomBits24();

// The folder the run writes into, made from `usualPath` ("<install>_tmp").
// Missing parents are created with their default security. `usualPath` is
// created protected when nothing is there, and used, held, when it is then
// trusted. An untrusted folder is left alone: a fresh one,
// "<usualPath>-<suffix>", is created protected instead (another suffix while
// the name is taken), and "tmp folder not trusted, using {}" is logged at WARN.
// When no folder can be created the result is not held and points where no
// folder was found: the first file of the run then fails. UI thread.
TempFolder PrepareTempFolder(const std::wstring& usualPath, IFolderTrustSource& trust,
                             const std::function<std::wstring()>& nextSuffix = RandomSuffix);

}  // namespace delivery
