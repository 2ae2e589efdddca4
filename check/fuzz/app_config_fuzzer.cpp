// libFuzzer target: the package configuration as a service may serve it. A body
// is rejected with an exception or yields a configuration whose file names stay
// inside the download folder and whose program stays inside the install folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string_view>

#include "check/documents.h"

namespace {

void CheckName(const std::wstring& name) {
  if (name.empty() || name == L"." || name == L".." ||
      name.find_first_of(L"\\/:") != std::wstring::npos)
    std::abort();
}

void CheckProgram(const std::wstring& path) {
  if (!path.empty() && (path[0] == L'\\' || path[0] == L'/')) std::abort();
  if (path.find(L':') != std::wstring::npos) std::abort();
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find_first_of(L"\\/", start);
    if (end == std::wstring::npos) end = path.size();
    if (path.compare(start, end - start, L"..") == 0) std::abort();
    start = end + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  AppConfig config;
  try {
    config = ParseAppConfig(body);
  } catch (const std::exception&) {
    return 0;
  }
  CheckName(config.installer.name);
  if (config.deps)
    for (const PackageFile& f : *config.deps) CheckName(f.name);
  CheckProgram(config.main_exe);
  return 0;
}
