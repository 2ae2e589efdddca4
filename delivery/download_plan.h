#pragma once
// What one download run fetches: the package files of a configuration, in the
// order they are fetched, and where they go on disk.
#include <cstdint>
#include <string>
#include <vector>

#include "check/documents.h"
#include "common/base/digest.h"

namespace delivery {

// One package file.
struct DownloadItem {
  std::wstring path;       // final path: the temporary folder combined with the file's name
  std::string url;         // as configured
  uint64_t size = 0;       // exact size in bytes
  VaroBase::Digest md5;    // the configured digest text, decoded
};

struct DownloadPlan {
  std::wstring installPath;          // the folder chosen on the options page
  std::wstring tempFolder;           // usually installPath + "_tmp" (see UsualTempFolder)
  std::vector<DownloadItem> items;   // the package installer first, then the deps in order
  uint64_t totalSize = 0;            // sum of the item sizes
};

// installPath + "_tmp", as plain text, not as a path component.
std::wstring UsualTempFolder(const std::wstring& installPath);

// The plan for `config` installed into `installPath`, its files in
// `tempFolder`, or in the usual one. Pure: touches no disk.
DownloadPlan MakeDownloadPlan(const std::wstring& installPath, const std::wstring& tempFolder,
                              const AppConfig& config);
DownloadPlan MakeDownloadPlan(const std::wstring& installPath, const AppConfig& config);

// Where an item is written while it is being fetched: its path + ".dl.tmp".
std::wstring TemporaryPath(const DownloadItem& item);

}  // namespace delivery
