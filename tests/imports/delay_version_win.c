/* A program whose version.dll import sits in the delay-import directory, the
   one GNU ld leaves empty: linked by lld-link with /delayload. It is only read,
   never run, so the delay-load helper is a stub. */
#include <windows.h>

FARPROC WINAPI __delayLoadHelper2(const void* descriptor, FARPROC* slot) {
  (void)descriptor;
  (void)slot;
  return 0;
}

void WINAPI Start(void) {
  DWORD handle;
  ExitProcess(GetFileVersionInfoSizeW(L"x", &handle));
}
