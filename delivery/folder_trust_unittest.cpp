// The decision over a folder's facts: who owns it and who may write to it.
#include "delivery/folder_trust.h"

#include <gtest/gtest.h>

namespace delivery {
namespace {

// Full control includes write bits, so it is accepted only for the three trusted principals.
constexpr uint32_t kFullControl = 0x1F01FF;
constexpr uint32_t kReadExecute = 0x1200A9;

// Builds an explicit ACE that is neither inherited nor inherit-only.
AceFacts Allow(Principal who, uint32_t mask) { return {AceKind::kAllow, who, mask, false, false}; }

// What the installer gives a folder it creates: SYSTEM and Administrators full
// control, the installing user read and execute.
FolderFacts ProtectedFolder() {
  // Mirrors the descriptor ProtectedFolderSecurity::Build writes, so every case starts trusted and
  // a single change decides the verdict.
  FolderFacts f;
  f.directory = true;
  f.owner = Principal::kAdministrators;
  f.hasDacl = true;
  f.aces = {Allow(Principal::kSystem, kFullControl), Allow(Principal::kAdministrators, kFullControl),
            Allow(Principal::kInstallingUser, kReadExecute)};
  return f;
}

TEST(FolderTrustTest, OnlyAdministratorsSystemOrTrustedInstallerMayOwnIt) {
  const struct {
    Principal owner;
    bool trusted;
  } cases[] = {
      {Principal::kAdministrators, true},  {Principal::kSystem, true},
      {Principal::kTrustedInstaller, true}, {Principal::kInstallingUser, false},
      {Principal::kUsers, false},           {Principal::kOther, false},
  };
  // Only the owner differs from ProtectedFolder, so each case tests the owner check alone.
  for (const auto& c : cases) {
    SCOPED_TRACE(PrincipalName(c.owner));
    FolderFacts f = ProtectedFolder();
    f.owner = c.owner;
    EXPECT_EQ(JudgeFolder(f).trusted, c.trusted);
  }
  FolderFacts f = ProtectedFolder();
  f.owner = Principal::kInstallingUser;
  // The reason is built from PrincipalName, so renaming a principal changes this text.
  EXPECT_EQ(JudgeFolder(f).reason, "is owned by the installing user");
}

// Every write right given to anyone but the three, whether the ACE is
// explicit, inherited or only inherited by what is created inside.
TEST(FolderTrustTest, AnyWriteRightForAnyoneElseIsUntrusted) {
  // The installing user is on this list: a write right for the user who ran the installer is
  // treated like one for Everyone.
  const Principal others[] = {Principal::kUsers, Principal::kEveryone, Principal::kAuthenticatedUsers,
                              Principal::kInstallingUser, Principal::kOther};
  // Covers each write bit on its own, plus one mask that mixes write and read bits.
  const uint32_t writes[] = {0x2 /* write data, add file */,      0x4 /* append, add subfolder */,
                             0x10000 /* delete */,                 0x40 /* delete child */,
                             0x40000 /* write DAC */,              0x80000 /* write owner */,
                             0x40000000 /* generic write */,       0x10000000 /* generic all */,
                             0x1301BF /* "Modify" */};
  const struct {
    bool inherited, inheritOnly;
  } origins[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  // 5 principals × 9 masks × 4 origins gives 180 folders, each with one extra allow ACE after the
  // trusted ones.
  for (Principal who : others) {
    for (uint32_t mask : writes) {
      for (const auto& origin : origins) {
        SCOPED_TRACE(testing::Message() << PrincipalName(who) << " " << std::hex << mask << " inherited "
                                        << origin.inherited << " inherit-only " << origin.inheritOnly);
        FolderFacts f = ProtectedFolder();
        f.aces.push_back({AceKind::kAllow, who, mask, origin.inherited, origin.inheritOnly});
        EXPECT_FALSE(JudgeFolder(f).trusted);
      }
    }
  }
  FolderFacts f = ProtectedFolder();
  // Masking 0x1301BF with kFolderWriteAccess keeps delete, append and write data: 0x10000 | 0x4 |
  // 0x2 = 0x10006. Both origin flags appear in the reason.
  f.aces.push_back({AceKind::kAllow, Principal::kAuthenticatedUsers, 0x1301BF, true, true});
  EXPECT_EQ(JudgeFolder(f).reason,
            "grants write access 0x10006 to Authenticated Users (inherited) (inherit-only)");
}

TEST(FolderTrustTest, WhatDoesNotLetAnOrdinaryUserChangeTheFolderKeepsItTrusted) {
  const struct {
    const char* name;
    AceFacts extra;
  } cases[] = {
      {"read and execute for Everyone", Allow(Principal::kEveryone, kReadExecute)},
      {"read and execute for Users, inherited", {AceKind::kAllow, Principal::kUsers, kReadExecute, true, false}},
      {"write attributes for Users", Allow(Principal::kUsers, 0x100)},
      {"full control for TrustedInstaller", Allow(Principal::kTrustedInstaller, kFullControl)},
      {"generic all for SYSTEM, inherit-only", {AceKind::kAllow, Principal::kSystem, 0x10000000, false, true}},
      {"a deny for Everyone", {AceKind::kDeny, Principal::kEveryone, kFullControl, false, false}},
  };
  // Each case adds one ACE that grants no write bit (0x100 is outside kFolderWriteAccess), names a
  // trusted principal, or denies.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FolderFacts f = ProtectedFolder();
    f.aces.push_back(c.extra);
    const TrustVerdict v = JudgeFolder(f);
    EXPECT_TRUE(v.trusted) << v.reason;
  }
  EXPECT_TRUE(JudgeFolder(ProtectedFolder()).trusted);
  // The DACL exists but is empty, unlike the NULL DACL case in the next test.
  FolderFacts empty = ProtectedFolder();
  empty.aces.clear();  // an empty DACL grants nothing
  EXPECT_TRUE(JudgeFolder(empty).trusted);
}

TEST(FolderTrustTest, ConservativeAboutWhatItCannotCredit) {
  const struct {
    const char* name;
    void (*change)(FolderFacts&);
    const char* reason;
  } cases[] = {
      {"a deny before the grant is not credited",
       [](FolderFacts& f) {
         // The deny comes first and covers the same bit, yet the later grant still makes the
         // folder untrusted, because deny ACEs are never weighed against grants.
         f.aces.insert(f.aces.begin(), {AceKind::kDeny, Principal::kUsers, 0x2, false, false});
         f.aces.push_back(Allow(Principal::kUsers, 0x2));
       },
       "grants write access 0x2 to Users"},
      {"a NULL DACL", [](FolderFacts& f) { f.hasDacl = false; f.aces.clear(); }, "has a NULL DACL"},
      {"an ACE of another kind",
       [](FolderFacts& f) { f.aces.push_back({AceKind::kOther, Principal::kOther, 0, false, false}); },
       "holds an ACE of a kind not understood"},
      {"a reparse point", [](FolderFacts& f) { f.reparsePoint = true; }, "is a reparse point"},
      {"a file", [](FolderFacts& f) { f.directory = false; }, "is not a folder"},
  };
  // Each change is applied to an otherwise trusted folder and must produce exactly the reason
  // JudgeFolder builds for it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FolderFacts f = ProtectedFolder();
    c.change(f);
    const TrustVerdict v = JudgeFolder(f);
    EXPECT_FALSE(v.trusted);
    EXPECT_EQ(v.reason, c.reason);
  }
}

}  // namespace
}  // namespace delivery
