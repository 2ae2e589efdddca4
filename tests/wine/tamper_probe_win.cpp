// A second process that tries to change a file another program holds:
//   qira_tamper_probe.exe <path>
// It tries to overwrite the file, to rename it and to delete it, in that
// order, and exits with the sum of what succeeded: 1 overwrite, 2 rename,
// 4 delete (0: every try was refused).
#include <windows.h>
#include <shellapi.h>

#include <string>

namespace {

bool Overwrite(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(file, "tampered", 8, &written, nullptr) && written == 8;
  CloseHandle(file);
  return ok;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!argv || count < 2) return 255;
  const std::wstring path = argv[1];
  LocalFree(argv);
  int done = 0;
  if (Overwrite(path)) done |= 1;
  if (MoveFileExW(path.c_str(), (path + L".moved").c_str(), MOVEFILE_REPLACE_EXISTING)) done |= 2;
  if (DeleteFileW(path.c_str())) done |= 4;
  return done;
}
