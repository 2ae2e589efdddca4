#pragma once
// Whether a folder that already exists may hold the files an elevated run
// writes, reuses and starts: a decision over plain facts about the folder (its
// owner and DACL as kinds of principal, whether it is a reparse point), so that
// it reads the same whichever platform gathered them.
#include <cstdint>
#include <string>
#include <vector>

namespace delivery {

// Who an owner or an ACE names. The first three are the principals an
// ordinary user cannot act as.
enum class Principal {
  kAdministrators,
  kSystem,
  kTrustedInstaller,
  kInstallingUser,  // the user of the installer's own process token
  kUsers,
  kAuthenticatedUsers,
  kEveryone,
  kOther,  // any other SID, including one that cannot be read
};

enum class AceKind {
  kAllow,
  kDeny,
  kOther,  // an ACE type not understood: object, audit, compound, ...
};

// One ACE of the DACL. `mask` uses the Windows access bits.
struct AceFacts {
  AceKind kind = AceKind::kAllow;
  Principal who = Principal::kOther;
  uint32_t mask = 0;
  bool inherited = false;    // INHERITED_ACE
  bool inheritOnly = false;  // INHERIT_ONLY_ACE: grants on what is created inside
};

struct FolderFacts {
  bool reparsePoint = false;  // a junction or symbolic link, opened as itself
  bool directory = false;
  Principal owner = Principal::kOther;
  bool hasDacl = false;  // false: a NULL DACL, which grants everyone everything
  std::vector<AceFacts> aces;
};

// The access bits that let their holder put files in the folder or take them
// out, or change who may: write/add file, append/add subfolder, delete child,
// delete, write DAC, write owner, generic write and generic all.
inline constexpr uint32_t kFolderWriteAccess =
    0x0002u | 0x0004u | 0x0040u | 0x00010000u | 0x00040000u | 0x00080000u | 0x40000000u | 0x10000000u;

struct TrustVerdict {
  bool trusted = false;
  std::string reason;  // why not, for the log; empty when trusted
};

// Trusted only when the folder is a real directory owned by Administrators,
// SYSTEM or TrustedInstaller, and no allow ACE (explicit or inherited, also
// inherit-only) gives write access to anyone else. Deny ACEs are not credited,
// and an ACE of a kind not understood makes the folder untrusted.
TrustVerdict JudgeFolder(const FolderFacts& facts);

// "Administrators", "the installing user", ...: for log records.
const char* PrincipalName(Principal who);

}  // namespace delivery
