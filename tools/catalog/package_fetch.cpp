#include "tools/catalog/package_fetch.h"

#include <cstdio>
#include <exception>
#include <memory>

#include "app/http_request.h"
#include "common/base/hash_algorithm.h"

namespace catalog {
namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

// Until the delivery library offers a single-file fetch, this mirrors the
// download's attempt: the same request object and settings, a scratch file
// (std::tmpfile, gone when closed) and a streaming MD5.
FetchedFile FetchPackageFile(const PackageFile& file, const FetchProgress& progress) {
  FetchedFile out;
  VaroBase::HashProv provider;
  VaroBase::Hash hash;
  try {
    provider.AcquireContext();
    hash.Create(provider);
  } catch (const std::exception& e) {
    out.hashError = e.what();
  }
  std::unique_ptr<std::FILE, FileCloser> scratch(std::tmpfile());

  http::DownloadRequest request;
  request.SetUrl(file.url);
  request.SetRedirect(50, true);
  request.SetVerifySsl(false);
  uint64_t received = 0;
  request.SetProgressCallback([&](int64_t, int64_t, int64_t, int64_t, intptr_t) {
    if (progress) progress(received);
    return true;
  });
  const http::Response r = request.Download([&](std::string_view chunk, intptr_t) {
    received += chunk.size();
    if (out.hashError.empty()) {
      try {
        hash.HashData(chunk.data(), static_cast<uint32_t>(chunk.size()));
      } catch (const std::exception& e) {
        out.hashError = e.what();
      }
    }
    return !scratch || std::fwrite(chunk.data(), 1, chunk.size(), scratch.get()) == chunk.size();
  });
  out.transportError = r.error;
  out.transportMessage = r.errorMessage;
  out.status = r.status;
  out.size = static_cast<uint64_t>(r.bytesReceived);
  if (out.hashError.empty()) {
    try {
      out.md5 = VaroBase::GetHashValue(hash);
    } catch (const std::exception& e) {
      out.hashError = e.what();
    }
  }
  if (progress) progress(received);
  return out;
}

}  // namespace catalog
