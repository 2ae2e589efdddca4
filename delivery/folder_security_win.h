#pragma once
// The Windows side of the temporary folder's security: the descriptor the
// installer gives a folder it creates, the kinds of the SIDs it meets, and the
// facts read from an open folder. Include only from *_win.cpp files.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "delivery/folder_trust.h"

namespace delivery {

// Memory the system allocated with LocalAlloc, freed with LocalFree.
struct LocalFreeDeleter {
  void operator()(void* p) const { LocalFree(p); }
};
using LocalMemory = std::unique_ptr<void, LocalFreeDeleter>;

// The SID of the process token's user, as bytes; empty with `error` set when
// it cannot be read.
std::vector<BYTE> TokenUserSid(uint32_t& error);

// Whether this process runs under Wine. Wine keeps no security descriptor of
// its own on files: every file shows its Unix owner and a DACL made from the
// Unix mode, and the one Unix user that runs every program appears as the
// token's user, who owns what the programs create and cannot give it another
// owner. Wine draws no line between an administrator and another user.
bool RunningUnderWine();

// The installer's own folder security: owner Administrators; full control for
// SYSTEM and Administrators and read and execute for the token's user, each
// inherited by subfolders and files (OI|CI); the DACL protected from
// inheritance.
class ProtectedFolderSecurity {
 public:
  // False with `error` set when the token's user cannot be read or the
  // descriptor cannot be built.
  bool Build(uint32_t& error);
  PSECURITY_DESCRIPTOR get() const { return sd_.get(); }

 private:
  LocalMemory sd_;
};

// Which Principal a SID is, for the token of this process.
class SidKinds {
 public:
  // `userIsAdministrators`: the token's user counts as Administrators (under
  // Wine, see RunningUnderWine); otherwise it is kInstallingUser.
  explicit SidKinds(bool userIsAdministrators);
  Principal KindOf(PSID sid) const;

 private:
  std::vector<BYTE> user_;              // empty when the token could not be read
  std::vector<BYTE> trustedInstaller_;  // NT SERVICE\TrustedInstaller
  bool userIsAdministrators_;
};

// The facts of the folder open as `folder` (opened with READ_CONTROL and
// FILE_READ_ATTRIBUTES): attributes from the handle, owner and DACL through
// GetSecurityInfo on it. False with `error` set when they cannot be read.
bool ReadFolderFacts(HANDLE folder, const SidKinds& kinds, FolderFacts& facts, uint32_t& error);

}  // namespace delivery
