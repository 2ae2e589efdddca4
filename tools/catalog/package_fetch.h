#pragma once
// Fetches one package file the way the installer's download does and says what
// arrived: its size and MD5.
#include <cstdint>
#include <functional>
#include <string>

#include "check/documents.h"
#include "common/base/digest.h"

namespace catalog {

struct FetchedFile {
  int transportError = 0;        // libcurl's code for the transfer; 0 = none
  std::string transportMessage;  // its text
  long status = 0;               // HTTP status (the installer does not judge it)
  uint64_t size = 0;             // body bytes received
  VaroBase::Digest md5;          // their digest; empty when hashing failed
  std::string hashError;         // why the digest is missing
};

// Called with the bytes received so far, from the thread that fetches.
using FetchProgress = std::function<void(uint64_t received)>;

// Fetches `file` through the installer's own download path (delivery::FetchFile:
// the same request settings and limits, a ".dl.tmp" file streamed and hashed,
// judged by size and MD5) into a scratch folder that is removed afterwards.
// Reports what arrived whatever the configured size and MD5 say: the digest of
// a file that failed its checks is read back from what the attempt left.
FetchedFile FetchPackageFile(const PackageFile& file, const FetchProgress& progress);

}  // namespace catalog
