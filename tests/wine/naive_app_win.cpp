// The program the planted-DLL test uses as its control: it imports version.dll
// the ordinary way, so a planted version.dll beside it is loaded.
#include <windows.h>

int wmain() {
  wchar_t self[MAX_PATH];
  DWORD handle = 0;
  if (!GetModuleFileNameW(nullptr, self, MAX_PATH)) return 2;
  return GetFileVersionInfoSizeW(self, &handle) ? 0 : 3;
}
