#pragma once
// Where the program loads DLLs from. It runs elevated, often from a Downloads
// folder that any web page can drop files into: every DLL name that Windows
// does not serve from its KnownDLLs would otherwise be looked for beside the
// program first. Windows only.
#include <windows.h>

namespace app {

// Confines every later DLL load of the process (its own LoadLibrary calls and
// those of the system's components) to the system folder, and drops the
// current folder from the search. Call first thing in wWinMain: static imports
// are resolved before it, which is why the program imports only KnownDLLs.
void RestrictDllSearch();

// `name` (e.g. L"version.dll") from the system folder only; null on failure,
// with the error in GetLastError. The module is never freed.
HMODULE LoadSystemDll(const wchar_t* name);

}  // namespace app
