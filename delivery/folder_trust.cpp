/*
 * Judges the folder facts that were gathered elsewhere. JudgeFolder applies its checks in a fixed
 * order and returns the first failure's reason, while UntrustedGrant examines one ACE at a time.
 * PrincipalName supplies the names used in those reasons.
 */
#include "delivery/folder_trust.h"

#include <fmt/format.h>

namespace delivery {
namespace {

// These three are the only principals whose ownership and grants are accepted.
bool IsTrustedPrincipal(Principal who) {
  return who == Principal::kAdministrators || who == Principal::kSystem ||
         who == Principal::kTrustedInstaller;
}

// Why `ace` lets someone untrusted change the folder; empty when it does not.
std::string UntrustedGrant(const AceFacts& ace) {
  // Checked before the allow test, so an ACE of an unknown kind makes the folder untrusted whoever
  // it names.
  if (ace.kind == AceKind::kOther) return "holds an ACE of a kind not understood";
  // A deny ACE returns empty here; no grant is ever treated as cancelled by a deny.
  if (ace.kind != AceKind::kAllow || IsTrustedPrincipal(ace.who)) return {};
  // Only the write bits are reported; for the "Modify" mask 0x1301BF this leaves 0x10006.
  const uint32_t granted = ace.mask & kFolderWriteAccess;
  if (granted == 0) return {};
  return fmt::format("grants write access {:#x} to {}{}{}", granted, PrincipalName(ace.who),
                     ace.inherited ? " (inherited)" : "", ace.inheritOnly ? " (inherit-only)" : "");
}

}  // namespace

TrustVerdict JudgeFolder(const FolderFacts& facts) {
  // The reparse point is tested before the directory bit, so a junction to a folder is reported as
  // "is a reparse point".
  if (facts.reparsePoint) return {false, "is a reparse point"};
  if (!facts.directory) return {false, "is not a folder"};
  if (!IsTrustedPrincipal(facts.owner)) {
    return {false, fmt::format("is owned by {}", PrincipalName(facts.owner))};
  }
  if (!facts.hasDacl) return {false, "has a NULL DACL"};
  // An empty DACL passes this loop and the folder is trusted, since such a DACL grants nothing.
  for (const AceFacts& ace : facts.aces) {
    std::string reason = UntrustedGrant(ace);
    if (!reason.empty()) return {false, std::move(reason)};
  }
  return {true, {}};
}

const char* PrincipalName(Principal who) {
  switch (who) {
    case Principal::kAdministrators: return "Administrators";
    case Principal::kSystem: return "SYSTEM";
    case Principal::kTrustedInstaller: return "TrustedInstaller";
    case Principal::kInstallingUser: return "the installing user";
    case Principal::kUsers: return "Users";
    case Principal::kAuthenticatedUsers: return "Authenticated Users";
    case Principal::kEveryone: return "Everyone";
    case Principal::kOther: break;
  }
  return "another principal";
}

}  // namespace delivery
