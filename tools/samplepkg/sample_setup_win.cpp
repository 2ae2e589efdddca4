// The sample package's installer. The web installer runs it as
//   setup.exe p=<install folder> u=<channel> f=<option bits>
// It installs the sample product (carried as resource "PRODUCT") into the
// install folder, creating it, copies the package's other downloaded files
// beside it, and creates the desktop shortcut (bit 1), the start-menu shortcut
// (bit 2) and the start-up entry (bit 4) the bits ask for. It records what it
// was given and did in "setup_record.txt" in the install folder, as UTF-8
// lines "key=value" (its current folder among them).
//
// What it does is decided by the catalogue: a file "sample_setup.txt" among
// the package's files (beside this program) may hold the lines
//   exit=<code>       exit with this code without installing (0 when absent)
//   delay_ms=<ms>     take this long (default 2000), so the installing page shows
#include <windows.h>
#include <objbase.h>
#include <objidl.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cwchar>
#include <string>
#include <vector>

#include "tools/samplepkg/sample_files_win.h"

namespace {

constexpr wchar_t kProductName[] = L"QIRA 助手";
constexpr wchar_t kProductExe[] = L"QIRA.exe";
constexpr wchar_t kBehaviourFile[] = L"sample_setup.txt";
constexpr wchar_t kRecordFile[] = L"setup_record.txt";
constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

struct Behaviour {
  DWORD exitCode = 0;
  DWORD delayMs = 2000;
};

struct Arguments {
  std::wstring p, u, f;
};

Arguments ParseArguments() {
  Arguments out;
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!argv) return out;
  for (int i = 1; i < count; ++i) {
    const std::wstring arg = argv[i];
    if (arg.rfind(L"p=", 0) == 0) out.p = arg.substr(2);
    else if (arg.rfind(L"u=", 0) == 0) out.u = arg.substr(2);
    else if (arg.rfind(L"f=", 0) == 0) out.f = arg.substr(2);
  }
  LocalFree(argv);
  return out;
}

Behaviour ReadBehaviour(const std::wstring& folder) {
  Behaviour b;
  const std::wstring text = samplepkg::ReadUtf8File(folder + L"\\" + kBehaviourFile);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(L'\n', start);
    if (end == std::wstring::npos) end = text.size();
    std::wstring line = text.substr(start, end - start);
    while (!line.empty() && (line.back() == L'\r' || line.back() == L' ')) line.pop_back();
    if (line.rfind(L"exit=", 0) == 0) b.exitCode = std::wcstoul(line.c_str() + 5, nullptr, 10);
    else if (line.rfind(L"delay_ms=", 0) == 0) b.delayMs = std::wcstoul(line.c_str() + 9, nullptr, 10);
    start = end + 1;
  }
  return b;
}

bool ExtractProduct(const std::wstring& target) {
  HRSRC res = FindResourceW(nullptr, L"PRODUCT", MAKEINTRESOURCEW(10) /* RT_RCDATA */);
  HGLOBAL loaded = res ? LoadResource(nullptr, res) : nullptr;
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes) return false;
  const DWORD size = SizeofResource(nullptr, res);
  HANDLE file = CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(file, bytes, size, &written, nullptr) && written == size;
  CloseHandle(file);
  return ok;
}

// Copies the package's other files (not this program, its behaviour file or
// unfinished downloads) into the install folder; returns their names.
std::vector<std::wstring> CopyPackageFiles(const std::wstring& from, const std::wstring& to,
                                           const std::wstring& self) {
  std::vector<std::wstring> copied;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((from + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return copied;
  do {
    const std::wstring name = found.cFileName;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    if (lstrcmpiW(name.c_str(), self.c_str()) == 0 || lstrcmpiW(name.c_str(), kBehaviourFile) == 0)
      continue;
    if (name.size() > 7 && name.compare(name.size() - 7, 7, L".dl.tmp") == 0) continue;
    if (CopyFileW((from + L"\\" + name).c_str(), (to + L"\\" + name).c_str(), FALSE)) copied.push_back(name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return copied;
}

std::wstring KnownFolder(int csidl) {
  wchar_t path[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, csidl | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path)))
    return {};
  return path;
}

// A shortcut at `link` to `target`, starting in `folder`. Needs COM.
bool MakeShortcut(const std::wstring& link, const std::wstring& target, const std::wstring& folder) {
  IShellLinkW* shellLink = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&shellLink))))
    return false;
  shellLink->SetPath(target.c_str());
  shellLink->SetWorkingDirectory(folder.c_str());
  IPersistFile* persist = nullptr;
  bool ok = SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist)));
  if (ok) {
    ok = SUCCEEDED(persist->Save(link.c_str(), TRUE));
    persist->Release();
  }
  shellLink->Release();
  return ok;
}

bool SetAutoStart(const std::wstring& exe) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return false;
  const std::wstring value = L"\"" + exe + L"\" --autostart";
  const bool ok = RegSetValueExW(key, L"QIRA", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                 static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
  RegCloseKey(key);
  return ok;
}

// Installs into `folder`; appends what it did to `record`. False when the
// product could not be put in place.
bool Install(const std::wstring& folder, unsigned options, const std::wstring& packageFolder,
             const std::wstring& self, std::wstring& record) {
  const std::wstring exe = folder + L"\\" + kProductExe;
  if (!ExtractProduct(exe)) {
    record += L"error=cannot write " + exe + L"\r\n";
    return false;
  }
  record += L"installed=" + exe + L"\r\n";
  for (const auto& name : CopyPackageFiles(packageFolder, folder, self)) record += L"copied=" + name + L"\r\n";

  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const std::wstring linkName = std::wstring(kProductName) + L".lnk";
  if (options & 1) {
    const std::wstring link = KnownFolder(CSIDL_DESKTOPDIRECTORY) + L"\\" + linkName;
    if (MakeShortcut(link, exe, folder)) record += L"desktop_shortcut=" + link + L"\r\n";
  }
  if (options & 2) {
    const std::wstring group = KnownFolder(CSIDL_PROGRAMS) + L"\\" + kProductName;
    CreateDirectoryW(group.c_str(), nullptr);
    const std::wstring link = group + L"\\" + linkName;
    if (MakeShortcut(link, exe, folder)) record += L"startmenu_shortcut=" + link + L"\r\n";
  }
  if (SUCCEEDED(com)) CoUninitialize();
  if ((options & 4) && SetAutoStart(exe)) record += std::wstring(L"autostart=HKCU\\") + kRunKey + L"\\QIRA\r\n";
  return true;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
  const Arguments args = ParseArguments();
  const std::wstring packageFolder = samplepkg::ProgramFolder();
  wchar_t selfPath[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, selfPath, MAX_PATH);
  const std::wstring self = std::wstring(selfPath).substr(packageFolder.size() + 1);
  const Behaviour behaviour = ReadBehaviour(packageFolder);
  if (args.p.empty()) return ERROR_INVALID_PARAMETER;

  SHCreateDirectoryExW(nullptr, args.p.c_str(), nullptr);
  wchar_t currentFolder[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, currentFolder);
  std::wstring record = std::wstring(L"command_line=") + GetCommandLineW() + L"\r\np=" + args.p +
                        L"\r\nu=" + args.u + L"\r\nf=" + args.f + L"\r\ncurrent_folder=" +
                        currentFolder + L"\r\n";
  Sleep(behaviour.delayMs);
  DWORD code = behaviour.exitCode;
  if (code == 0) {
    const unsigned options = static_cast<unsigned>(std::wcstoul(args.f.c_str(), nullptr, 10));
    if (!Install(args.p, options, packageFolder, self, record)) code = 1603;
  }
  record += L"exit=" + std::to_wstring(code) + L"\r\n";
  samplepkg::WriteUtf8File(args.p + L"\\" + kRecordFile, record);
  return static_cast<int>(code);
}
