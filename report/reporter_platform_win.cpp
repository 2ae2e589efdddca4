/*
 * Windows versions: GetTickCount, and IsWow64Process looked up at run time.
 */
#include "report/reporter_platform.h"

#include <windows.h>

namespace report {

uint32_t TickCount() { return GetTickCount(); }

bool RunsUnderWow64() {
  using IsWow64ProcessFn = BOOL(WINAPI*)(HANDLE, PBOOL);
  HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
  if (!kernel32) return false;
  auto isWow64 = reinterpret_cast<IsWow64ProcessFn>(
      reinterpret_cast<void*>(GetProcAddress(kernel32, "IsWow64Process")));
  BOOL wow64 = FALSE;
  // wow64 is read only when the function exists and the call succeeded.
  return isWow64 && isWow64(GetCurrentProcess(), &wow64) && wow64;
}

}  // namespace report
