#include "delivery/download_plan.h"

#include <gtest/gtest.h>

namespace delivery {
namespace {

PackageFile File(const wchar_t* name, uint64_t size, const char* md5) {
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
  EXPECT_EQ(plan.items[0].md5, (VaroBase::Digest{0x0A, 0x1B}));
  EXPECT_EQ(plan.totalSize, 22u);
  EXPECT_EQ(TemporaryPath(plan.items[0]), L"D:\\My Apps\\QIRA_tmp\\setup.exe.dl.tmp");
}

TEST(DownloadPlanTest, AbsentAndEmptyDepsGiveTheInstallerAlone) {
  AppConfig config;
  config.installer = File(L"setup.exe", 3, "");
  EXPECT_EQ(MakeDownloadPlan(L"C:\\QIRA", config).items.size(), 1u);
  config.deps = std::vector<PackageFile>{};
  EXPECT_EQ(MakeDownloadPlan(L"C:\\QIRA", config).items.size(), 1u);
}

}  // namespace
}  // namespace delivery
