// The download's file operations on real files: no sharing while a file is
// held, a rename that replaces a file but not one that is held.
#include "delivery/package_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/base/scratch_folder.h"

namespace delivery {
namespace {

namespace fs = std::filesystem;

class PackageFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = VaroBase::scratch::CaseFolder("qira_package_file_");
    ASSERT_TRUE(CreateFolders((dir_ / "a" / "b").wstring()));  // with its parents
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::wstring Path(const char* name) { return (dir_ / "a" / "b" / name).wstring(); }
  static std::string Read(const std::wstring& path) {
    std::ifstream in{fs::path(path), std::ios::binary};
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path dir_;
};

TEST_F(PackageFileTest, WrittenFileReplacesTheFinalOneUnlessItIsHeld) {
  uint32_t error = 0;
  {
    std::ofstream(fs::path(Path("f.dl.tmp"))) << "an older, longer attempt";
    PackageFile tmp = PackageFile::CreateForWriting(Path("f.dl.tmp"), error);
    ASSERT_TRUE(tmp.is_open()) << error;
    // No sharing: a second writer and a reader are refused while it is open.
    EXPECT_FALSE(PackageFile::CreateForWriting(Path("f.dl.tmp"), error).is_open());
    EXPECT_FALSE(PackageFile::OpenForReading(Path("f.dl.tmp"), error).is_open());
    ASSERT_TRUE(tmp.Write("new", 3, error));
    uint64_t size = 0;
    ASSERT_TRUE(tmp.Size(size));
    EXPECT_EQ(size, 3u);  // truncated on creation
  }
  std::ofstream(fs::path(Path("f"))) << "old final file";
  {
    PackageFile held = PackageFile::OpenForReading(Path("f"), error);
    ASSERT_TRUE(held.is_open());
    error = 0;
    EXPECT_FALSE(MoveIntoPlace(Path("f.dl.tmp"), Path("f"), error));
    EXPECT_NE(error, 0u);
  }
  EXPECT_EQ(Read(Path("f")), "old final file");  // read once nobody holds it
  EXPECT_TRUE(MoveIntoPlace(Path("f.dl.tmp"), Path("f"), error)) << error;
  EXPECT_EQ(Read(Path("f")), "new");
  EXPECT_FALSE(PathExists(Path("f.dl.tmp")));
  EXPECT_TRUE(PathExists(Path("f")));
  EXPECT_FALSE(PackageFile::OpenForReading(Path("missing"), error).is_open());
}

TEST_F(PackageFileTest, FolderCannotBeMadeWhereAFileIs) {
  std::ofstream(dir_ / "file") << "x";
  EXPECT_FALSE(CreateFolders((dir_ / "file").wstring()));
  uint32_t error = 0;
  EXPECT_FALSE(PackageFile::CreateForWriting((dir_ / "file" / "x.dl.tmp").wstring(), error).is_open());
  EXPECT_NE(error, 0u);
}

}  // namespace
}  // namespace delivery
