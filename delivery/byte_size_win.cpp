/*
 * Delegates to the shell's StrFormatByteSizeW, writing into a zeroed 256-character buffer.
 */
#include "delivery/byte_size.h"

#include <windows.h>
#include <shlwapi.h>

namespace delivery {

std::wstring FormatByteSize(uint64_t bytes) {
  wchar_t buf[256] = {};
  StrFormatByteSizeW(static_cast<LONGLONG>(bytes), buf, 256);
  return buf;
}

}  // namespace delivery
