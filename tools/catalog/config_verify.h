#pragma once
// `qira-catalog verify`: the installer's verdict on a package configuration,
// and what its package files really are against what it says they are.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "check/documents.h"
#include "tools/catalog/findings.h"
#include "tools/catalog/package_fetch.h"

namespace catalog {

struct FileCheck {
  std::string where;          // "app.installer", "app.deps[0]"
  PackageFile configured;
  bool fetched = false;       // a transfer was attempted
  FetchedFile found;
  bool sizeOk = false;
  bool md5Ok = false;
};

struct ConfigVerify {
  bool accepted = false;
  AppConfig config;                // as the installer reads it (when accepted)
  uint64_t totalSize = 0;          // sum of the configured file sizes
  std::vector<FileCheck> files;    // the installer first, then the deps in order
  std::vector<Finding> findings;
};

// Fetches one file; tests and the command pass FetchPackageFile or a stand-in.
using Fetcher = std::function<FetchedFile(const PackageFile& file, const FetchProgress& progress)>;
// Told before each file is fetched (its index in `files`) and as bytes arrive.
using VerifyProgress = std::function<void(const FileCheck& file, uint64_t received)>;

// Parses `body` with the installer's own parser; when it is accepted and
// `fetch` is set, fetches every package file in the installer's order.
ConfigVerify VerifyConfig(std::string_view body, const Fetcher& fetch,
                          const VerifyProgress& progress = {});

}  // namespace catalog
