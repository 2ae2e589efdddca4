#include "app/dll_search_win.h"

namespace app {

void RestrictDllSearch() {
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
  SetDllDirectoryW(L"");
  // Traces tell by this line which DLLs were loaded before the restriction
  // (the static imports and what they import) and which after it.
  OutputDebugStringW(L"qira: dll search restricted to the system folder\n");
}

HMODULE LoadSystemDll(const wchar_t* name) {
  return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

}  // namespace app
