// The temporary folder on real folders, with the Linux build's analogue of the
// folder security (temp_folder_linux.cpp): created when absent, used when
// trusted, and left alone for a fresh folder when not.
#include "delivery/temp_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "common/base/scratch_folder.h"
#include "common/log/log.h"
#include "common/log/testing/memory_appender.h"
#include "delivery/distrusting_folder_trust.h"
#include "delivery/install_run.h"

namespace delivery {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The records logged since the last call, as "SEVERITY message".
std::vector<std::string> Records() {
  std::vector<std::string> out;
  for (const std::string& line : plog::TestLog().Take()) {
    const size_t label = line.find(" [");
    const size_t end = line.find("] ", label);
    out.push_back(line.substr(0, label) + " " + line.substr(end + 2));
  }
  return out;
}

fs::perms Mode(const fs::path& p) { return fs::symlink_status(p).permissions(); }

// Hands out the given suffixes in order.
std::function<std::wstring()> Suffixes(std::vector<std::wstring> list) {
  auto next = std::make_shared<size_t>(0);
  return [list, next] { return list.at((*next)++); };
}

class TempFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plog::TestLog().Take();
    dir_ = VaroBase::scratch::CaseFolder("qira_tmpdir_");
    usual_ = dir_ / "apps" / "QIRA_tmp";
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }
  // `usual_` with "kept.bin" in it, as an earlier run leaves it.
  void PlantUsual(fs::perms mode) {
    fs::create_directories(usual_);
    std::ofstream(usual_ / "kept.bin") << "kept";
    fs::permissions(usual_, mode);
  }
  TempFolder Prepare(IFolderTrustSource& trust,
                     std::function<std::wstring()> suffixes = Suffixes({L"3fa9c1", L"77b0e2"})) {
    return PrepareTempFolder(usual_.wstring(), trust, suffixes);
  }

  std::unique_ptr<IFolderTrustSource> platform_ = MakeFolderTrustSource();
  fs::path dir_;
  fs::path usual_;
};

TEST_F(TempFolderTest, AbsentFolderIsCreatedProtectedWithItsParentsAndHeld) {
  const TempFolder folder = Prepare(*platform_);
  EXPECT_EQ(folder.path(), usual_.wstring());
  EXPECT_TRUE(folder.held());
  EXPECT_TRUE(fs::is_directory(usual_));
  EXPECT_EQ(Mode(usual_), fs::perms(0755));
  EXPECT_TRUE(Records().empty());
}

// A folder this installer made in an earlier run is used again, files and all.
TEST_F(TempFolderTest, TrustedFolderIsUsedAsItIs) {
  PlantUsual(fs::perms(0755));
  const TempFolder folder = Prepare(*platform_);
  EXPECT_EQ(folder.path(), usual_.wstring());
  EXPECT_TRUE(folder.held());
  EXPECT_EQ(ReadAll(usual_ / "kept.bin"), "kept");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "apps"), fs::directory_iterator()), 1);
}

// Whatever an ordinary user could have changed is left exactly as found, and
// the run gets a fresh protected folder of its own.
TEST_F(TempFolderTest, UntrustedFolderIsLeftAloneForAFreshOne) {
  const struct {
    const char* name;
    std::function<void(const fs::path&)> plant;
    const char* reason;
  } cases[] = {
      {"others may write",
       [this](const fs::path&) { PlantUsual(fs::perms(0757)); },
       "grants write access 0x46 to Everyone"},
      {"the group may write",
       [this](const fs::path&) { PlantUsual(fs::perms(0775)); },
       "grants write access 0x46 to Users"},
      {"a symbolic link to a folder",
       [this](const fs::path& dir) {
         fs::create_directories(dir / "elsewhere");
         std::ofstream(dir / "elsewhere" / "kept.bin") << "kept";
         fs::create_directories(usual_.parent_path());
         fs::create_directory_symlink(dir / "elsewhere", usual_);
       },
       "is a reparse point"},
      {"a file",
       [this](const fs::path&) {
         fs::create_directories(usual_.parent_path());
         std::ofstream(usual_) << "kept";
       },
       "is not a folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    c.plant(dir_);
    const fs::perms before = Mode(usual_);
    const TempFolder folder = Prepare(*platform_);

    const fs::path fresh = usual_.string() + "-3fa9c1";
    EXPECT_EQ(folder.path(), fresh.wstring());
    EXPECT_TRUE(folder.held());
    EXPECT_EQ(Mode(fresh), fs::perms(0755));
    EXPECT_TRUE(fs::is_empty(fresh));
    EXPECT_EQ(Mode(usual_), before);
    const fs::path kept = fs::is_directory(usual_) ? usual_ / "kept.bin" : usual_;
    EXPECT_EQ(ReadAll(kept), "kept");
    EXPECT_EQ(Records(), (std::vector<std::string>{
                             "WARN tmp folder " + usual_.string() + " " + c.reason,
                             "WARN tmp folder not trusted, using " + fresh.string()}));
  }
}

TEST_F(TempFolderTest, FolderOfAnotherOwnerIsUntrusted) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a folder away takes root";
  PlantUsual(fs::perms(0755));
  ASSERT_EQ(chown(usual_.c_str(), 65534, 65534), 0);
  const TempFolder folder = Prepare(*platform_);
  EXPECT_EQ(folder.path(), usual_.wstring() + L"-3fa9c1");
  const auto log = Records();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log[0], "WARN tmp folder " + usual_.string() + " is owned by another principal");
}

// The fresh name is created exclusively: a name already taken, even by a
// trusted-looking folder, is never used.
TEST_F(TempFolderTest, TakenFreshNameIsSkipped) {
  PlantUsual(fs::perms(0777));
  const fs::path taken = usual_.string() + "-3fa9c1";
  fs::create_directories(taken);
  std::ofstream(taken / "planted.dll") << "x";
  const TempFolder folder = Prepare(*platform_);
  EXPECT_EQ(folder.path(), usual_.wstring() + L"-77b0e2");
  EXPECT_TRUE(folder.held());
  EXPECT_EQ(ReadAll(taken / "planted.dll"), "x");
}

// Only a broken random source meets a taken name on every try: the run then
// gets a folder that does not exist, so its first file fails.
TEST_F(TempFolderTest, NoFreeFreshNameLeavesTheRunWithoutAFolder) {
  PlantUsual(fs::perms(0777));
  fs::create_directories(usual_.string() + "-aaaaaa");
  std::vector<std::wstring> suffixes(16, L"aaaaaa");
  suffixes.insert(suffixes.end(), {L"bbbbbb", L"cccccc"});
  const TempFolder folder = Prepare(*platform_, Suffixes(suffixes));
  EXPECT_EQ(folder.path(), usual_.wstring() + L"-bbbbbb-cccccc");
  EXPECT_FALSE(folder.held());
  EXPECT_FALSE(fs::exists(fs::path(folder.path())));
  const auto log = Records();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "ERROR no tmp folder of its own could be made beside " + usual_.string());
}

// The window's test seam: a source that distrusts the usual folder sends the
// run to a fresh folder, which the clean-up after a successful installation
// removes like the usual one.
TEST_F(TempFolderTest, FreshFolderHoldsTheRunAndGoesWithItsFiles) {
  PlantUsual(fs::perms(0755));
  DistrustingFolderTrust trust({usual_.wstring()});
  TempFolder folder = Prepare(trust);
  ASSERT_EQ(folder.path(), usual_.wstring() + L"-3fa9c1");
  ASSERT_TRUE(folder.held());

  AppConfig config;
  config.installer = {L"setup.exe", "", 1, ""};
  config.deps = std::vector<::PackageFile>{{L"kept.bin", "", 4, ""}};
  const DownloadPlan plan = MakeDownloadPlan((dir_ / "apps" / "QIRA").wstring(), folder.path(), config);
  for (const auto& item : plan.items) std::ofstream(fs::path(item.path)) << "x";
  folder.Release();
  EXPECT_FALSE(folder.held());
  RemoveDownloadedFiles(plan);
  EXPECT_FALSE(fs::exists(fs::path(folder.path())));
  EXPECT_EQ(ReadAll(usual_ / "kept.bin"), "kept");
}

TEST_F(TempFolderTest, FolderThatCannotBeCreatedIsNotHeld) {
  fs::create_directories(dir_);
  std::ofstream(dir_ / "apps") << "a file where the parent should be";
  const TempFolder folder = Prepare(*platform_);
  EXPECT_EQ(folder.path(), usual_.wstring());
  EXPECT_FALSE(folder.held());
  EXPECT_FALSE(fs::exists(usual_));
  EXPECT_EQ(Records(), std::vector<std::string>{"ERROR create tmp folder " + usual_.string() +
                                                 " failed, err:20"});  // ENOTDIR
}

TEST_F(TempFolderTest, SuffixIsSixHexDigitsAndVaries) {
  std::set<std::wstring> seen;
  for (int i = 0; i < 20; ++i) {
    const std::wstring s = RandomSuffix();
    EXPECT_EQ(s.size(), 6u);
    EXPECT_EQ(s.find_first_not_of(L"0123456789abcdef"), std::wstring::npos) << std::string(s.begin(), s.end());
    seen.insert(s);
  }
  EXPECT_GT(seen.size(), 15u);
}

}  // namespace
}  // namespace delivery
