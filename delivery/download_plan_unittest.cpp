/*
 * Checks that plans put the installer first and the deps after it in order, that every path lives
 * in the chosen temporary folder, and that absent or empty deps leave the installer alone.
 */
#include "delivery/download_plan.h"

#include <gtest/gtest.h>

namespace delivery {
namespace {

PackageFile File(const wchar_t* name, uint64_t size, const char* md5) {
  // The URL narrows each wide character of the name to char, which the ASCII names here allow.
  return {name, std::string("http://h/") + std::string(name, name + wcslen(name)), size, md5};
}

TEST(DownloadPlanTest, InstallerFirstThenDepsInOrder) {
  AppConfig config;
  config.installer = File(L"setup.exe", 10, "0A1b");
  config.deps = std::vector<PackageFile>{File(L"a.bin", 5, ""), File(L"b.bin", 7, "zz")};
  const DownloadPlan plan = MakeDownloadPlan(L"D:\\My Apps\\QIRA", config);
  EXPECT_EQ(plan.tempFolder, L"D:\\My Apps\\QIRA_tmp");
  ASSERT_EQ(plan.items.size(), 3u);
  EXPECT_EQ(plan.items[0].path, L"D:\\My Apps\\QIRA_tmp\\setup.exe");
  EXPECT_EQ(plan.items[2].path, L"D:\\My Apps\\QIRA_tmp\\b.bin");
  EXPECT_EQ(plan.items[1].url, "http://h/a.bin");
  // The mixed-case text "0A1b" decodes to the bytes 0x0A, 0x1B; the deps' empty and "zz" digests
  // still give a plan.
  EXPECT_EQ(plan.items[0].md5, (VaroBase::Digest{0x0A, 0x1B}));
  // 10 + 5 + 7 bytes.
  EXPECT_EQ(plan.totalSize, 22u);
  EXPECT_EQ(TemporaryPath(plan.items[0]), L"D:\\My Apps\\QIRA_tmp\\setup.exe.dl.tmp");
}

// A run that cannot trust the usual folder puts every file into one of its own.
TEST(DownloadPlanTest, AnotherTemporaryFolderHoldsEveryItem) {
  AppConfig config;
  config.installer = File(L"setup.exe", 10, "");
  config.deps = std::vector<PackageFile>{File(L"a.bin", 5, "")};
  const DownloadPlan plan = MakeDownloadPlan(L"C:\\QIRA", L"C:\\QIRA_tmp-3fa9c1", config);
  EXPECT_EQ(plan.installPath, L"C:\\QIRA");
  EXPECT_EQ(plan.tempFolder, L"C:\\QIRA_tmp-3fa9c1");
  ASSERT_EQ(plan.items.size(), 2u);
  EXPECT_EQ(plan.items[0].path, L"C:\\QIRA_tmp-3fa9c1\\setup.exe");
  EXPECT_EQ(plan.items[1].path, L"C:\\QIRA_tmp-3fa9c1\\a.bin");
  EXPECT_EQ(UsualTempFolder(L"C:\\QIRA"), L"C:\\QIRA_tmp");
}

TEST(DownloadPlanTest, AbsentAndEmptyDepsGiveTheInstallerAlone) {
  AppConfig config;
  config.installer = File(L"setup.exe", 3, "");
  EXPECT_EQ(MakeDownloadPlan(L"C:\\QIRA", config).items.size(), 1u);
  // A present but empty deps list behaves like an absent one.
  config.deps = std::vector<PackageFile>{};
  EXPECT_EQ(MakeDownloadPlan(L"C:\\QIRA", config).items.size(), 1u);
}

}  // namespace
}  // namespace delivery
