#include "delivery/byte_size.h"

#include <fmt/xchar.h>

namespace delivery {

// Three significant digits, cut rather than rounded, as the shell shows them.
std::wstring FormatByteSize(uint64_t bytes) {
  if (bytes < 1024) return fmt::format(L"{} bytes", bytes);
  static const wchar_t* const kUnits[] = {L"KB", L"MB", L"GB", L"TB", L"PB", L"EB"};
  double value = static_cast<double>(bytes) / 1024;
  int unit = 0;
  while (value >= 1000 && unit < 5) {
    value /= 1024;
    ++unit;
  }
  const int decimals = value < 10 ? 2 : value < 100 ? 1 : 0;
  double scale = decimals == 2 ? 100 : decimals == 1 ? 10 : 1;
  const double cut = static_cast<double>(static_cast<uint64_t>(value * scale)) / scale;
  return fmt::format(L"{:.{}f} {}", cut, decimals, kUnits[unit]);
}

}  // namespace delivery
