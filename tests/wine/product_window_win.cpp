// Stands in for the installed product in the guard tests: a hidden top-level
// window of the product's class "QIRAMainWndCls". Optionally holds the
// installer's single-instance event itself ("--hold").
//
// Runs in its working folder: writes "status.txt" there, one line per event as
// it happens ("ready", "shown", "foreground", "restore"), and ends when a file
// named "quit" appears there (or after ten minutes).
#include <windows.h>

#include <cstdio>
#include <cwchar>

namespace {

FILE* g_status = nullptr;
bool g_shown = false, g_foreground = false;

void Status(const char* line) {
  std::fprintf(g_status, "%s\n", line);
  std::fflush(g_status);
}

LRESULT CALLBACK WndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_SYSCOMMAND:
      if ((wp & 0xFFF0) == SC_RESTORE) Status("restore");
      break;
    case WM_TIMER:
      if (!g_shown && IsWindowVisible(wnd)) {
        g_shown = true;
        Status("shown");
      }
      if (!g_foreground && GetForegroundWindow() == wnd) {
        g_foreground = true;
        Status("foreground");
      }
      if (GetFileAttributesW(L"quit") != INVALID_FILE_ATTRIBUTES) DestroyWindow(wnd);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(wnd, msg, wp, lp);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR cmdLine, int) {
  g_status = _wfopen(L"status.txt", L"w");
  if (!g_status) return 2;
  HANDLE guard = nullptr;
  if (std::wcsstr(cmdLine, L"--hold"))
    guard = CreateEventW(nullptr, TRUE, FALSE, L"Global\\{5DF6EEF4-E0BA-4A49-9DFF-090819B903D2}");
  WNDCLASSW wc{};
  wc.lpfnWndProc = WndProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = L"QIRAMainWndCls";
  if (!RegisterClassW(&wc)) return 3;
  HWND wnd = CreateWindowExW(0, L"QIRAMainWndCls", L"QIRA product stub", WS_OVERLAPPEDWINDOW, 100, 100,
                             400, 300, nullptr, nullptr, instance, nullptr);
  if (!wnd) return 4;
  SetTimer(wnd, 1, 50, nullptr);
  SetTimer(wnd, 2, 600000, nullptr);
  Status("ready");
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_TIMER && msg.wParam == 2) break;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  if (guard) CloseHandle(guard);
  std::fclose(g_status);
  return 0;
}
