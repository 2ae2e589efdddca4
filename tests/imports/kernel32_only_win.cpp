// An executable whose import table names kernel32.dll alone: no C runtime.
#include <windows.h>

extern "C" void WINAPI Start() { ExitProcess(GetCurrentProcessId() ? 0 : 1); }
