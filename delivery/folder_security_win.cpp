/*
 * Gathers the Windows facts that folder_trust judges, and builds the descriptor the installer puts
 * on folders it creates. TokenUserSid feeds two consumers. ProtectedFolderSecurity::Build writes
 * the user's SID as text into an SDDL string. SidKinds keeps copies of the user's and
 * TrustedInstaller's SIDs so that KindOf can sort any SID into a Principal. ReadFolderFacts reads
 * attributes, owner and DACL from an already open handle, and passes each SID through a SidKinds
 * built beforehand while ReadAces turns the DACL into AceFacts. A failing system call reports its
 * code through the caller's `error` and leaves the other outputs as they were.
 */
#include "delivery/folder_security_win.h"

#include <aclapi.h>
#include <sddl.h>

namespace delivery {
namespace {

// Binds the portable constant to the Windows access macros, so the build stops if either side
// changes rather than letting folder_trust test different bits than Windows grants.
static_assert(kFolderWriteAccess == (FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_DELETE_CHILD | DELETE |
                                     WRITE_DAC | WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL),
              "the portable write bits are Windows' own");

// Converted once per SidKinds; if the conversion fails, trustedInstaller_ stays empty and no SID
// ever matches it.
constexpr const wchar_t* kTrustedInstallerSid =
    L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";

struct HandleCloser {
  // Lets TokenUserSid close the token on every return path after OpenProcessToken has succeeded.
  void operator()(HANDLE h) const { CloseHandle(h); }
};
using OwnedHandle = std::unique_ptr<void, HandleCloser>;

// The copy outlives the token buffer or LocalAlloc memory the SID came from, so callers may free
// that memory at once.
std::vector<BYTE> CopySid(PSID sid) {
  const BYTE* p = static_cast<const BYTE*>(sid);
  return std::vector<BYTE>(p, p + GetLengthSid(sid));
}

bool SameSid(PSID sid, const std::vector<BYTE>& other) {
  // An empty vector (a SID that could not be read) never matches, and EqualSid is never handed an
  // empty buffer.
  return !other.empty() && EqualSid(sid, const_cast<BYTE*>(other.data()));
}

std::wstring SidText(const std::vector<BYTE>& sid, uint32_t& error) {
  LPWSTR text = nullptr;
  // On failure only `error` is set; the empty result is what tells Build to stop.
  if (!ConvertSidToStringSidW(const_cast<BYTE*>(sid.data()), &text)) {
    error = GetLastError();
    return {};
  }
  // The text is copied into the returned wstring before `owner` frees the system buffer.
  LocalMemory owner(text);
  return text;
}

AceKind KindOfAce(BYTE type) {
  switch (type) {
    case ACCESS_ALLOWED_ACE_TYPE:
    // Callback variants count like the plain ones; object ACEs and every other type become kOther,
    // which JudgeFolder refuses.
    case ACCESS_ALLOWED_CALLBACK_ACE_TYPE: return AceKind::kAllow;
    case ACCESS_DENIED_ACE_TYPE:
    case ACCESS_DENIED_CALLBACK_ACE_TYPE: return AceKind::kDeny;
    default: return AceKind::kOther;
  }
}

// The ACEs of `dacl`. Allowed and denied ACEs, callback or not, share the
// layout of ACCESS_ALLOWED_ACE up to the SID.
std::vector<AceFacts> ReadAces(PACL dacl, const SidKinds& kinds) {
  std::vector<AceFacts> aces;
  for (DWORD i = 0; i < dacl->AceCount; ++i) {
    void* raw = nullptr;
    if (!GetAce(dacl, i, &raw)) {
      // An ACE that cannot be fetched is recorded as kOther rather than skipped, so an unread
      // grant makes the folder untrusted instead of being ignored.
      aces.push_back({AceKind::kOther, Principal::kOther, 0, false, false});
      continue;
    }
    const auto* header = static_cast<const ACE_HEADER*>(raw);
    AceFacts ace;
    ace.kind = KindOfAce(header->AceType);
    ace.inherited = (header->AceFlags & INHERITED_ACE) != 0;
    ace.inheritOnly = (header->AceFlags & INHERIT_ONLY_ACE) != 0;
    // Mask and principal are read only for the allow and deny types, whose layout is known; kOther
    // keeps mask 0 and Principal::kOther.
    if (ace.kind != AceKind::kOther) {
      auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(raw);
      ace.mask = allowed->Mask;
      ace.who = kinds.KindOf(&allowed->SidStart);
    }
    aces.push_back(ace);
  }
  return aces;
}

}  // namespace

std::vector<BYTE> TokenUserSid(uint32_t& error) {
  HANDLE raw = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw)) {
    error = GetLastError();
    return {};
  }
  OwnedHandle token(raw);
  DWORD size = 0;
  // This first call only asks for the size. If it cannot even give a size, size stays 0 and the
  // check below reports this call's error.
  GetTokenInformation(raw, TokenUser, nullptr, 0, &size);
  std::vector<BYTE> buffer(size);
  if (size == 0 || !GetTokenInformation(raw, TokenUser, buffer.data(), size, &size)) {
    error = GetLastError();
    return {};
  }
  // The SID inside TOKEN_USER points into `buffer`, so it is copied before `buffer` is destroyed.
  return CopySid(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid);
}

bool RunningUnderWine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  // Looks for the export only in the ntdll already loaded; if no ntdll handle is found the answer
  // is false.
  return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

bool ProtectedFolderSecurity::Build(uint32_t& error) {
  const std::vector<BYTE> user = TokenUserSid(error);
  // If either step fails, sd_ is left untouched and `error` holds the failing step's code.
  if (user.empty()) return false;
  const std::wstring userText = SidText(user, error);
  if (userText.empty()) return false;
  // FA: FILE_ALL_ACCESS; FRFX: FILE_GENERIC_READ | FILE_GENERIC_EXECUTE.
  const std::wstring sddl =
      L"O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FRFX;;;" + userText + L")";
  PSECURITY_DESCRIPTOR sd = nullptr;
  // The converted descriptor is LocalAlloc memory, which sd_ frees with LocalFree.
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &sd, nullptr)) {
    error = GetLastError();
    return false;
  }
  sd_.reset(sd);
  return true;
}

SidKinds::SidKinds(bool userIsAdministrators) : userIsAdministrators_(userIsAdministrators) {
  uint32_t error = 0;
  // If the token cannot be read, user_ stays empty and the token's own SID then falls through to
  // the later well-known checks or kOther.
  user_ = TokenUserSid(error);
  PSID ti = nullptr;
  if (ConvertStringSidToSidW(kTrustedInstallerSid, &ti)) {
    LocalMemory owner(ti);
    trustedInstaller_ = CopySid(ti);
  }
}

Principal SidKinds::KindOf(PSID sid) const {
  if (!sid || !IsValidSid(sid)) return Principal::kOther;
  // The order matters: well-known groups come first, then TrustedInstaller, then the token's user.
  // With userIsAdministrators_ true, the user's own SID counts as Administrators, so a folder
  // owned by that user passes the owner test.
  if (IsWellKnownSid(sid, WinBuiltinAdministratorsSid)) return Principal::kAdministrators;
  if (IsWellKnownSid(sid, WinLocalSystemSid)) return Principal::kSystem;
  if (SameSid(sid, trustedInstaller_)) return Principal::kTrustedInstaller;
  if (SameSid(sid, user_)) return userIsAdministrators_ ? Principal::kAdministrators : Principal::kInstallingUser;
  if (IsWellKnownSid(sid, WinBuiltinUsersSid)) return Principal::kUsers;
  if (IsWellKnownSid(sid, WinAuthenticatedUserSid)) return Principal::kAuthenticatedUsers;
  if (IsWellKnownSid(sid, WinWorldSid)) return Principal::kEveryone;
  return Principal::kOther;
}

bool ReadFolderFacts(HANDLE folder, const SidKinds& kinds, FolderFacts& facts, uint32_t& error) {
  BY_HANDLE_FILE_INFORMATION info{};
  // The attributes come from the same handle as the security info, so both describe the one object
  // behind that handle.
  if (!GetFileInformationByHandle(folder, &info)) {
    error = GetLastError();
    return false;
  }
  PSID owner = nullptr;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR sd = nullptr;
  const DWORD status = GetSecurityInfo(folder, SE_FILE_OBJECT,
                                       OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner,
                                       nullptr, &dacl, nullptr, &sd);
  // GetSecurityInfo returns its error code directly instead of through GetLastError.
  if (status != ERROR_SUCCESS) {
    error = status;
    return false;
  }
  // `owner` and `dacl` point into `sd`, so they are used only below, before `descriptor` frees it.
  LocalMemory descriptor(sd);
  // `facts` is written only after both reads have succeeded, so a failure leaves it as the caller
  // had it.
  facts.reparsePoint = (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  facts.directory = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  facts.owner = kinds.KindOf(owner);
  facts.hasDacl = dacl != nullptr;
  // A NULL DACL gives hasDacl false and no ACEs, which JudgeFolder refuses outright.
  facts.aces = dacl ? ReadAces(dacl, kinds) : std::vector<AceFacts>{};
  return true;
}

}  // namespace delivery
