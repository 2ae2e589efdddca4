/*
 * Formats byte counts through the shell's StrFormatByteSizeW and returns an empty string when that
 * call fails.
 */
#include "common/base/byte_size.h"

#include <windows.h>
#include <shlwapi.h>

namespace base {

std::wstring FormatByteSize(uint64_t bytes) {
  wchar_t text[256] = {};
  if (!StrFormatByteSizeW(static_cast<LONGLONG>(bytes), text, 256)) return {};
  return text;
}

}  // namespace base
