/*
 * Turns a configuration into a plan: each package file becomes an item in the temporary folder
 * with its digest text decoded, the installer first and the deps after it, and the item sizes
 * summed.
 */
#include "delivery/download_plan.h"

#include "common/base/path.h"

namespace delivery {
namespace {

DownloadItem MakeItem(const std::wstring& tempFolder, const PackageFile& file) {
  DownloadItem item;
  base::Combine(item.path, tempFolder, file.name);
  item.url = file.url;
  item.size = file.size;
  item.md5 = VaroBase::HexToBytes(file.md5);
  return item;
}

}  // namespace

// Plain concatenation: "C:\QIRA" gives "C:\QIRA_tmp", while a trailing separator would give
// "C:\QIRA\_tmp".
std::wstring UsualTempFolder(const std::wstring& installPath) { return installPath + L"_tmp"; }

DownloadPlan MakeDownloadPlan(const std::wstring& installPath, const std::wstring& tempFolder,
                              const AppConfig& config) {
  DownloadPlan plan;
  plan.installPath = installPath;
  plan.tempFolder = tempFolder;
  plan.items.push_back(MakeItem(plan.tempFolder, config.installer));
  // Absent deps leave the installer alone in the plan.
  if (config.deps) {
    for (const PackageFile& file : *config.deps) plan.items.push_back(MakeItem(plan.tempFolder, file));
  }
  for (const DownloadItem& item : plan.items) plan.totalSize += item.size;
  return plan;
}

DownloadPlan MakeDownloadPlan(const std::wstring& installPath, const AppConfig& config) {
  return MakeDownloadPlan(installPath, UsualTempFolder(installPath), config);
}

std::wstring TemporaryPath(const DownloadItem& item) { return item.path + L".dl.tmp"; }

}  // namespace delivery
