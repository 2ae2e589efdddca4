// The temporary folder's Windows security under Wine: the descriptor the
// installer gives its folders, the facts read back through a held handle, and
// a run that leaves an untrusted folder alone for a fresh one, with the sample
// package's installer started from it.
//
// Wine 8 keeps no security descriptor of a file: a folder shows its Unix
// owner (the Wine user, or Anonymous for another Unix user) and a DACL made
// from its Unix mode, and setting a DACL changes the mode. Wine does not keep
// a held folder from being removed or renamed, and cannot make junctions.
// The cases that need what Wine lacks say so and are skipped there.
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>
#include <winioctl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/base/strings.h"
#include "common/log/testing/memory_appender.h"
#include "delivery/distrusting_folder_trust.h"
#include "delivery/folder_security_win.h"
#include "delivery/install_run.h"
#include "delivery/temp_folder.h"

namespace delivery {
namespace {

namespace fs = std::filesystem;

// A path of the Linux build tree as Wine sees it.
fs::path FromUnix(const char* path) {
  std::wstring p = L"Z:" + base::Utf8ToWide(path);
  for (auto& c : p)
    if (c == L'/') c = L'\\';
  return fs::path(p);
}

std::string SidString(PSID sid) {
  LPWSTR text = nullptr;
  if (!ConvertSidToStringSidW(sid, &text)) return "?";
  LocalMemory owner(text);
  return base::WideToUtf8(text);
}

// The owner and DACL of `sd` as "O:<sid>" and one "<type>/<flags>/<mask>/<sid>" per ACE.
std::vector<std::string> Describe(PSECURITY_DESCRIPTOR sd, PSID owner, PACL dacl) {
  std::vector<std::string> out{"O:" + SidString(owner)};
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  GetSecurityDescriptorControl(sd, &control, &revision);
  out.push_back((control & SE_DACL_PROTECTED) ? "protected" : "not protected");
  for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
    void* raw = nullptr;
    GetAce(dacl, i, &raw);
    auto* ace = static_cast<ACCESS_ALLOWED_ACE*>(raw);
    char text[64];
    snprintf(text, sizeof text, "%u/%#x/%#lx/", ace->Header.AceType, ace->Header.AceFlags, ace->Mask);
    out.push_back(text + SidString(&ace->SidStart));
  }
  return out;
}

// What the installer's folders must show: owner Administrators, a protected
// DACL of exactly three ACEs, each inherited by subfolders and files.
std::vector<std::string> ExpectedProtected() {
  uint32_t error = 0;
  std::vector<BYTE> user = TokenUserSid(error);
  return {"O:S-1-5-32-544", "protected", "0/0x3/0x1f01ff/S-1-5-18", "0/0x3/0x1f01ff/S-1-5-32-544",
          "0/0x3/0x1200a9/" + SidString(user.data())};
}

class TempFolderWinTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { plog::TestLog(); }
  void SetUp() override {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    root_ = fs::path(temp) / ("qira folder " + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root_);
    fs::create_directories(root_);
    plog::TestLog().Take();
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  FolderFacts Facts(const fs::path& folder, const SidKinds& kinds) {
    uint32_t error = 0;
    HeldFolder held = HeldFolder::Open(folder.wstring(), error);
    EXPECT_TRUE(held.is_open()) << error;
    FolderFacts facts;
    EXPECT_TRUE(ReadFolderFacts(static_cast<HANDLE>(held.native()), kinds, facts, error)) << error;
    return facts;
  }

  fs::path root_;
};

TEST_F(TempFolderWinTest, ProtectedSecurityIsForAdministratorsOnly) {
  ProtectedFolderSecurity security;
  uint32_t error = 0;
  ASSERT_TRUE(security.Build(error)) << error;
  PSID owner = nullptr;
  BOOL defaulted = FALSE, present = FALSE;
  PACL dacl = nullptr;
  ASSERT_TRUE(GetSecurityDescriptorOwner(security.get(), &owner, &defaulted));
  ASSERT_TRUE(GetSecurityDescriptorDacl(security.get(), &present, &dacl, &defaulted));
  ASSERT_TRUE(present);
  EXPECT_EQ(Describe(security.get(), owner, dacl), ExpectedProtected());
}

TEST_F(TempFolderWinTest, CreatedFolderReadsBackProtected) {
  const fs::path folder = root_ / "QIRA_tmp";
  uint32_t error = 0;
  ASSERT_TRUE(CreateProtectedFolder(folder.wstring(), error)) << error;
  EXPECT_FALSE(CreateProtectedFolder(folder.wstring(), error));  // exclusively
  EXPECT_TRUE(AlreadyExists(error)) << error;
  if (RunningUnderWine()) GTEST_SKIP() << "Wine 8 keeps no security descriptor on files";

  HeldFolder held = HeldFolder::Open(folder.wstring(), error);
  ASSERT_TRUE(held.is_open()) << error;
  PSID owner = nullptr;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR sd = nullptr;
  ASSERT_EQ(GetSecurityInfo(static_cast<HANDLE>(held.native()), SE_FILE_OBJECT,
                            OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, nullptr, &dacl,
                            nullptr, &sd),
            static_cast<DWORD>(ERROR_SUCCESS));
  LocalMemory descriptor(sd);
  EXPECT_EQ(Describe(sd, owner, dacl), ExpectedProtected());
  EXPECT_TRUE(JudgeFolder(Facts(folder, SidKinds(false))).trusted);
}

// With Windows' own rules: a folder made the default way belongs to, or may
// be written by, the user who made it.
TEST_F(TempFolderWinTest, DefaultFolderIsUntrusted) {
  const fs::path folder = root_ / "default";
  ASSERT_TRUE(CreateDirectoryW(folder.wstring().c_str(), nullptr));
  const TrustVerdict verdict = JudgeFolder(Facts(folder, SidKinds(false)));
  EXPECT_FALSE(verdict.trusted);
  if (RunningUnderWine()) EXPECT_EQ(verdict.reason, "is owned by the installing user");
}

// The product's rules: the installer's own folder is trusted, and the same
// folder once its DACL lets Everyone write is not.
TEST_F(TempFolderWinTest, FolderThatEveryoneMayWriteIsUntrusted) {
  const fs::path folder = root_ / "QIRA_tmp";
  uint32_t error = 0;
  ASSERT_TRUE(CreateProtectedFolder(folder.wstring(), error)) << error;
  auto trust = MakeFolderTrustSource();
  HeldFolder held = HeldFolder::Open(folder.wstring(), error);
  FolderFacts facts;
  ASSERT_TRUE(trust->ReadFacts(folder.wstring(), held, facts, error)) << error;
  EXPECT_TRUE(JudgeFolder(facts).trusted) << JudgeFolder(facts).reason;
  held.Close();

  PSECURITY_DESCRIPTOR sd = nullptr;
  ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(
      L"D:(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FA;;;WD)", SDDL_REVISION_1, &sd, nullptr));
  LocalMemory descriptor(sd);
  PACL dacl = nullptr;
  BOOL present = FALSE, defaulted = FALSE;
  GetSecurityDescriptorDacl(sd, &present, &dacl, &defaulted);
  std::wstring path = folder.wstring();
  ASSERT_EQ(SetNamedSecurityInfoW(path.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                  dacl, nullptr),
            static_cast<DWORD>(ERROR_SUCCESS));
  held = HeldFolder::Open(folder.wstring(), error);
  ASSERT_TRUE(trust->ReadFacts(folder.wstring(), held, facts, error)) << error;
  const TrustVerdict verdict = JudgeFolder(facts);
  EXPECT_FALSE(verdict.trusted);
  EXPECT_EQ(verdict.reason.rfind("grants write access", 0), 0u) << verdict.reason;
  EXPECT_NE(verdict.reason.find("to Everyone"), std::string::npos) << verdict.reason;
}

// A junction is opened as itself and judged as one, wherever it points.
TEST_F(TempFolderWinTest, JunctionIsUntrusted) {
  const fs::path target = root_ / "elsewhere";
  const fs::path junction = root_ / "QIRA_tmp";
  uint32_t error = 0;
  ASSERT_TRUE(CreateProtectedFolder(target.wstring(), error)) << error;
  ASSERT_TRUE(CreateDirectoryW(junction.wstring().c_str(), nullptr));
  HANDLE h = CreateFileW(junction.wstring().c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // REPARSE_DATA_BUFFER of a mount point: substitute name, then an empty print name.
  const std::wstring substitute = L"\\??\\" + target.wstring();
  const WORD nameBytes = static_cast<WORD>(substitute.size() * sizeof(wchar_t));
  std::vector<BYTE> buffer(8 + 8 + nameBytes + 2 * sizeof(wchar_t));
  const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
  const WORD dataLength = static_cast<WORD>(buffer.size() - 8);
  const WORD fields[4] = {0, nameBytes, static_cast<WORD>(nameBytes + sizeof(wchar_t)), 0};
  std::memcpy(&buffer[0], &tag, 4);
  std::memcpy(&buffer[4], &dataLength, 2);
  std::memcpy(&buffer[8], fields, sizeof fields);
  std::memcpy(&buffer[16], substitute.data(), nameBytes);
  DWORD returned = 0;
  const BOOL made = DeviceIoControl(h, FSCTL_SET_REPARSE_POINT, buffer.data(), static_cast<DWORD>(buffer.size()),
                                    nullptr, 0, &returned, nullptr);
  const DWORD made_error = GetLastError();
  CloseHandle(h);
  if (!made && RunningUnderWine()) GTEST_SKIP() << "Wine cannot make a junction, error " << made_error;
  ASSERT_TRUE(made) << made_error;

  const FolderFacts facts = Facts(junction, SidKinds(RunningUnderWine()));
  EXPECT_TRUE(facts.reparsePoint);
  EXPECT_EQ(JudgeFolder(facts).reason, "is a reparse point");
  RemoveDirectoryW(junction.wstring().c_str());
}

// An untrusted folder holding a planted installer: the run gets a fresh,
// held folder beside it, the package installer runs from there, and the
// clean-up after its success removes the fresh folder. The untrusted one and
// what it holds stay as they were.
TEST_F(TempFolderWinTest, UntrustedFolderGivesAFreshOneThatTheRunRemoves) {
  const fs::path usual = root_ / "QIRA_tmp";
  fs::create_directories(usual);
  std::ofstream(usual / "setup.exe") << "planted";
  DistrustingFolderTrust trust({usual.wstring()});

  TempFolder folder = PrepareTempFolder(usual.wstring(), trust);
  const std::wstring fresh = folder.path();
  ASSERT_EQ(fresh.size(), usual.wstring().size() + 7) << base::WideToUtf8(fresh);
  EXPECT_EQ(fresh.substr(0, usual.wstring().size() + 1), usual.wstring() + L"-");
  EXPECT_TRUE(folder.held());
  EXPECT_TRUE(fs::is_directory(fresh));
  const auto log = plog::TestLog().Take();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().rfind("WARN [", 0), 0u) << log.back();
  EXPECT_NE(log.back().find("] tmp folder not trusted, using " + base::WideToAnsi(fresh)), std::string::npos)
      << log.back();
  if (!RunningUnderWine()) {
    EXPECT_FALSE(RemoveDirectoryW(fresh.c_str()));  // held
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  }

  AppConfig config;
  config.installer = {L"setup.exe", "", 0, ""};
  config.deps = std::vector<::PackageFile>{{L"sample_setup.txt", "", 0, ""}};
  const DownloadPlan plan = MakeDownloadPlan((root_ / "QIRA").wstring(), fresh, config);
  fs::copy_file(FromUnix(QIRA_SAMPLE_SETUP), fs::path(plan.items[0].path));
  std::ofstream(fs::path(plan.items[1].path)) << "delay_ms=0\n";
  auto runner = MakeProcessRunner();
  InstallerOutcome seen;
  RunPackageInstaller(plan, {}, InstallerCommandLine(plan, 1110, 0), *runner,
                      [] { return std::vector<std::wstring>{L"x.exe"}; },
                      [&](const InstallerOutcome& o) {
                        folder.Release();  // as the window lets it go
                        seen = o;
                      });
  EXPECT_TRUE(seen.Succeeded()) << seen.startError << " " << seen.exitCode;
  EXPECT_TRUE(fs::exists(root_ / "QIRA" / "QIRA.exe"));
  EXPECT_FALSE(fs::exists(fs::path(fresh)));
  std::ifstream planted(usual / "setup.exe");
  std::string text;
  planted >> text;
  EXPECT_EQ(text, "planted");
}

}  // namespace
}  // namespace delivery
