#pragma once
// Byte counts as the Windows shell shows them (StrFormatByteSizeW): "532 bytes"
// below 1 KB, otherwise three significant digits, truncated, in the largest unit
// that keeps the figure under 1000 ("1.30 KB", "22.9 KB", "0.97 MB", "10.0 GB").
// Windows formats in the user's language; the Linux build gives the English text.
#include <cstdint>
#include <string>

namespace base {

std::wstring FormatByteSize(uint64_t bytes);

}  // namespace base
