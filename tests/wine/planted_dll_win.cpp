// A stand-in for a DLL that a web page drops into a folder a program loads
// DLLs from. On process attach it writes a marker file, its own path and the
// program's, into the folder named by QIRA_PLANTED_MARKERS, then refuses to
// load: whatever loaded it stops there rather than calling functions it lacks.
// It imports only kernel32 and uses no C runtime, so it loads under any name.
#include <windows.h>

namespace {

// Appends `text` to `out` (capacity `cap`, NUL kept), cutting what does not fit.
void Append(wchar_t* out, int cap, int& len, const wchar_t* text) {
  for (; *text && len + 1 < cap; ++text) out[len++] = *text;
  out[len] = L'\0';
}

void WriteMarker(HINSTANCE self) {
  wchar_t folder[MAX_PATH];
  DWORD n = GetEnvironmentVariableW(L"QIRA_PLANTED_MARKERS", folder, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return;
  wchar_t module[MAX_PATH], exe[MAX_PATH], path[MAX_PATH];
  if (!GetModuleFileNameW(self, module, MAX_PATH)) module[0] = L'\0';
  if (!GetModuleFileNameW(nullptr, exe, MAX_PATH)) exe[0] = L'\0';
  // One file per load, so that loads in several processes never share one.
  if (!GetTempFileNameW(folder, L"mk", 0, path)) return;
  wchar_t text[3 * MAX_PATH];
  int len = 0;
  text[0] = L'\0';
  Append(text, 3 * MAX_PATH, len, L"module=");
  Append(text, 3 * MAX_PATH, len, module);
  Append(text, 3 * MAX_PATH, len, L"\r\nexe=");
  Append(text, 3 * MAX_PATH, len, exe);
  Append(text, 3 * MAX_PATH, len, L"\r\n");
  char utf8[3 * MAX_PATH * 3];
  int bytes = WideCharToMultiByte(CP_UTF8, 0, text, len, utf8, sizeof utf8, nullptr, nullptr);
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, utf8, bytes > 0 ? bytes : 0, &written, nullptr);
  CloseHandle(file);
}

}  // namespace

extern "C" BOOL WINAPI PlantedDllMain(HINSTANCE self, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  WriteMarker(self);
  return FALSE;
}
