#pragma once
// The shell's byte-size text ("0 bytes", "1.50 KB", "12.3 MB"): StrFormatByteSizeW
// on Windows, in the user's language; the same English layout on Linux.
#include <cstdint>
#include <string>

namespace delivery {

std::wstring FormatByteSize(uint64_t bytes);

}  // namespace delivery
