// The sample product "QIRA 助手": a main window of the class the installer's
// single-instance guard looks for. When it starts it records its command line
// and working folder in "product_record.txt" beside itself (UTF-8 lines
// "command_line=..." and "working_folder=..."), then stays open until closed.
#include <windows.h>

#include <string>

#include "tools/samplepkg/sample_files_win.h"

namespace {

constexpr wchar_t kClassName[] = L"QIRAMainWndCls";
constexpr wchar_t kTitle[] = L"QIRA 助手";

// The window's text (what it recorded) comes with its creation and lives in
// the window's user data.
LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_NCCREATE:
      SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_PAINT: {
      const auto* text = reinterpret_cast<const std::wstring*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT rc;
      GetClientRect(hwnd, &rc);
      InflateRect(&rc, -24, -24);
      HFONT font = CreateFontW(-16, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0,
                               CLEARTYPE_QUALITY, 0, L"Microsoft YaHei");
      HGDIOBJ old = SelectObject(dc, font);
      SetBkMode(dc, TRANSPARENT);
      if (text) DrawTextW(dc, text->c_str(), -1, &rc, DT_LEFT | DT_TOP | DT_WORDBREAK);
      SelectObject(dc, old);
      DeleteObject(font);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int show) {
  wchar_t cwd[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, cwd);
  const std::wstring record = std::wstring(L"command_line=") + GetCommandLineW() +
                              L"\r\nworking_folder=" + cwd + L"\r\n";
  samplepkg::WriteUtf8File(samplepkg::ProgramFolder() + L"\\product_record.txt", record);
  std::wstring text = std::wstring(L"QIRA 助手（示例产品）已启动。\r\n\r\n命令行：") + GetCommandLineW() +
           L"\r\n工作目录：" + cwd;

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = WndProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = kClassName;
  if (!RegisterClassExW(&wc)) return 1;
  const int width = 640, height = 360;
  HWND hwnd = CreateWindowExW(0, kClassName, kTitle, WS_OVERLAPPEDWINDOW,
                              (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                              (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height, nullptr,
                              nullptr, instance, &text);
  if (!hwnd) return 1;
  ShowWindow(hwnd, show);
  UpdateWindow(hwnd);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
