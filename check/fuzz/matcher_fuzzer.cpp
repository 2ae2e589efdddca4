// libFuzzer target: the matcher fed with served patterns and names. The input is
// lines: the first byte says how many lines are names (0-3), the rest are
// patterns. Names are cut to 256 characters, more than Windows reports for a
// processor or adapter; patterns are taken whole, as a service may serve them.
// Besides not crashing, not hanging and not growing without bound, a refused
// pattern fits nothing and a list fits exactly when one of its patterns does.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "check/matching.h"
#include "common/base/strings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t nameCount = data[0] % 4;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  std::vector<std::wstring> names, patterns;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::wstring line = base::Utf8ToWide(text.substr(start, end - start));
    if (names.size() < nameCount) names.push_back(line.substr(0, 256));
    else patterns.push_back(line);
    start = end + 1;
  }
  if (patterns.size() > 8) patterns.resize(8);

  bool any = false;
  for (const std::wstring& p : patterns) {
    const bool fits = check::MatchCPU(names, {p});
    if (fits && check::RefusePattern(p)) std::abort();
    any = any || fits;
  }
  if (check::MatchGraphic(names, patterns) != any) std::abort();
  return 0;
}
