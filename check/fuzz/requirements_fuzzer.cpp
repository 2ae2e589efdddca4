// libFuzzer target: the requirements list as a service may serve it. Parsing
// either rejects the whole body with an exception or yields variants; the
// variants' patterns are then matched against an ordinary machine's names, as
// the machine check does.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

#include "check/documents.h"
#include "check/matching.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  std::vector<ModelEvnConfig> models;
  try {
    models = ParseRequirements(body);
  } catch (const std::exception&) {
    return 0;
  }
  static const std::vector<std::wstring> cpus = {L"Intel(R) Core(TM) i7-9700 CPU @ 3.00GHz"};
  static const std::vector<std::wstring> videos = {L"NVIDIA GeForce RTX 3060",
                                                   L"Intel(R) UHD Graphics 630"};
  check::FittingModels(models, cpus, videos);
  return 0;
}
