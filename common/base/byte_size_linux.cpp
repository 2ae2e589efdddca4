#include "common/base/byte_size.h"

#include <fmt/xchar.h>

namespace base {

// The shell's own rule, written out: there is no shell here.
std::wstring FormatByteSize(uint64_t bytes) {
  if (bytes < 1024) return fmt::format(L"{} bytes", bytes);
  static constexpr wchar_t kUnits[] = L"KMGTPE";
  int unit = 0;
  uint64_t scale = 1024;  // bytes per unit
  while (unit < 5 && bytes >= 1000 * scale) {
    scale *= 1024;
    ++unit;
  }
  // Truncate to three significant digits with integers, so that no figure
  // rounds up past what the bytes hold.
  const uint64_t whole = bytes / scale;
  const int decimals = whole < 10 ? 2 : whole < 100 ? 1 : 0;
  uint64_t factor = 1;
  for (int i = 0; i < decimals; ++i) factor *= 10;
  const unsigned __int128 scaled = static_cast<unsigned __int128>(bytes) * factor / scale;
  const uint64_t digits = static_cast<uint64_t>(scaled);
  if (decimals == 0) return fmt::format(L"{} {}B", digits, kUnits[unit]);
  return fmt::format(L"{}.{:0{}} {}B", digits / factor, digits % factor, decimals, kUnits[unit]);
}

}  // namespace base
