// The installer run's and the launch's Windows parts, under Wine, with the
// sample package: CreateProcessW with quoted paths, exit codes, the clean-up,
// and the product started through the shell in its folder with its args.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "common/base/strings.h"
#include "delivery/install_run.h"
#include "delivery/program_args.h"
#include "delivery/shell_launch.h"

namespace delivery {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A path of the Linux build tree as Wine sees it.
fs::path FromUnix(const char* path) {
  std::wstring p = L"Z:" + base::Utf8ToWide(path);
  for (auto& c : p)
    if (c == L'/') c = L'\\';
  return fs::path(p);
}

std::wstring ReadRecord(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return base::Utf8ToWide(s.str());
}

std::wstring KnownFolder(int csidl) {
  wchar_t path[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
  return path;
}

bool RunValueExists() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", 0,
                    KEY_QUERY_VALUE | KEY_SET_VALUE, &key) != ERROR_SUCCESS)
    return false;
  const bool exists = RegQueryValueExW(key, L"QIRA", nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
  RegCloseKey(key);
  return exists;
}

void RemoveRunValue() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", 0,
                    KEY_SET_VALUE, &key) != ERROR_SUCCESS)
    return;
  RegDeleteValueW(key, L"QIRA");
  RegCloseKey(key);
}

// The downloaded sample package: "<root>\My Apps\QIRA_tmp" holding the
// sample installer, a data file and the installer's behaviour file.
class SamplePackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    root_ = fs::path(temp) / ("qira sample " + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root_);
    AppConfig config;
    config.installer = {L"setup.exe", "", 0, ""};
    config.deps = std::vector<::PackageFile>{{L"model.bin", "", 0, ""}, {L"sample_setup.txt", "", 0, ""}};
    plan_ = MakeDownloadPlan((root_ / "My Apps" / "QIRA").wstring(), config);
    fs::create_directories(fs::path(plan_.tempFolder));
    fs::copy_file(FromUnix(QIRA_SAMPLE_SETUP), fs::path(plan_.items[0].path));
    std::ofstream(fs::path(plan_.items[1].path)) << "model";
    Behave("delay_ms=0\n");
    desktopLink_ = fs::path(KnownFolder(CSIDL_DESKTOPDIRECTORY)) / L"QIRA 助手.lnk";
    startMenuLink_ = fs::path(KnownFolder(CSIDL_PROGRAMS)) / L"QIRA 助手" / L"QIRA 助手.lnk";
    CleanShortcuts();
  }
  void TearDown() override {
    CleanShortcuts();
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  void CleanShortcuts() {
    std::error_code ec;
    fs::remove(desktopLink_, ec);
    fs::remove_all(startMenuLink_.parent_path(), ec);
    RemoveRunValue();
  }

  void Behave(const std::string& text) {
    std::ofstream(fs::path(plan_.items[2].path)) << text;
  }
  InstallerOutcome Run(const std::wstring& commandLine, std::vector<std::wstring> args = {L"x.exe"}) {
    auto runner = MakeProcessRunner();
    InstallerOutcome seen;
    RunPackageInstaller(plan_, Hold(), commandLine, *runner, [args] { return args; },
                        [&](const InstallerOutcome& o) { seen = o; });
    return seen;
  }
  fs::path InstallFolder() const { return fs::path(plan_.installPath); }
  // Every package file held as the download holds it once verified: the
  // sample installer must start and read them all the same.
  std::vector<delivery::PackageFile> Hold() const {
    std::vector<delivery::PackageFile> held;
    for (const auto& item : plan_.items) {
      uint32_t error = 0;
      held.push_back(delivery::PackageFile::OpenForReading(item.path, error));
      EXPECT_TRUE(held.back().is_open()) << error;
    }
    return held;
  }

  fs::path root_;
  DownloadPlan plan_;
  fs::path desktopLink_, startMenuLink_;
};

TEST_F(SamplePackageTest, InstallsWithTheQuotedCommandLineAndCleansUp) {
  const std::wstring commandLine = InstallerCommandLine(plan_, 1110, 5);
  ASSERT_EQ(commandLine.front(), L'"');  // the paths hold a space
  const InstallerOutcome outcome = Run(commandLine);
  EXPECT_TRUE(outcome.started);
  EXPECT_EQ(outcome.exitCode, 0u);

  const std::wstring record = ReadRecord(InstallFolder() / "setup_record.txt");
  EXPECT_NE(record.find(L"command_line=" + commandLine + L"\r\n"), std::wstring::npos) << record;
  EXPECT_NE(record.find(L"\r\np=" + plan_.installPath + L"\r\n"), std::wstring::npos) << record;
  EXPECT_NE(record.find(L"\r\nu=1110\r\nf=5\r\n"), std::wstring::npos) << record;
  EXPECT_TRUE(fs::exists(InstallFolder() / "QIRA.exe"));
  EXPECT_TRUE(fs::exists(InstallFolder() / "model.bin"));
  EXPECT_FALSE(fs::exists(InstallFolder() / "sample_setup.txt"));
  EXPECT_TRUE(fs::exists(desktopLink_));
  EXPECT_FALSE(fs::exists(startMenuLink_));
  EXPECT_TRUE(RunValueExists());
  // The downloaded files and their folder are gone.
  EXPECT_FALSE(fs::exists(fs::path(plan_.tempFolder)));
}

TEST_F(SamplePackageTest, ExitCodesAreReadUnsignedAndFailuresKeepTheFiles) {
  for (const uint32_t code : {1603u, 3221225477u}) {
    Behave("delay_ms=0\nexit=" + std::to_string(code) + "\n");
    const InstallerOutcome outcome = Run(InstallerCommandLine(plan_, 1110, 7));
    EXPECT_TRUE(outcome.started);
    EXPECT_EQ(outcome.exitCode, code);
    EXPECT_TRUE(fs::exists(fs::path(plan_.items[0].path)));
    EXPECT_TRUE(fs::exists(fs::path(plan_.items[1].path)));
    EXPECT_FALSE(fs::exists(InstallFolder() / "QIRA.exe"));  // a failing installer installs nothing
  }
}

TEST_F(SamplePackageTest, KeepOptionKeepsTheFilesAfterASuccess) {
  const InstallerOutcome outcome = Run(InstallerCommandLine(plan_, 1110, 0), {L"QIRASetup.exe", L"-k"});
  EXPECT_EQ(outcome.exitCode, 0u);
  EXPECT_TRUE(fs::exists(fs::path(plan_.items[0].path)));
  EXPECT_FALSE(fs::exists(desktopLink_));  // f=0: no shortcut
  EXPECT_FALSE(RunValueExists());
}

TEST_F(SamplePackageTest, AnInstallerThatCannotStartGivesItsError) {
  const std::wstring missing = (root_ / "missing.exe").wstring();
  const InstallerOutcome outcome = Run(L"\"" + missing + L"\" p=x u=1110 f=7");
  EXPECT_FALSE(outcome.started);
  EXPECT_EQ(outcome.startError, static_cast<uint32_t>(ERROR_FILE_NOT_FOUND));
  EXPECT_TRUE(fs::exists(fs::path(plan_.items[0].path)));
}

// Exit code of the tamper probe run on `path`: 0 when it could neither
// overwrite, rename nor delete the file.
DWORD Tamper(const std::wstring& path) {
  std::wstring commandLine = L"\"" + FromUnix(QIRA_TAMPER_PROBE).wstring() + L"\" \"" + path + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &info))
    return 255;
  WaitForSingleObject(info.hProcess, INFINITE);
  DWORD code = 255;
  GetExitCodeProcess(info.hProcess, &code);
  CloseHandle(info.hProcess);
  CloseHandle(info.hThread);
  return code;
}

// While the installer runs, another process can change none of the files held
// since their verification, and the installer gets the verified bytes; it
// runs in its own folder.
TEST_F(SamplePackageTest, HeldFilesResistAnotherProcessWhileTheInstallerRuns) {
  Behave("delay_ms=3000\n");
  InstallerOutcome outcome;
  std::thread run([&] { outcome = Run(InstallerCommandLine(plan_, 1110, 0), {L"QIRASetup.exe", L"-k"}); });
  // The sample installer makes the install folder, then takes its time.
  for (int i = 0; i < 100 && !fs::exists(InstallFolder()); ++i) std::this_thread::sleep_for(50ms);
  for (const auto& item : plan_.items) EXPECT_EQ(Tamper(item.path), 0u) << item.path;
  run.join();
  EXPECT_EQ(outcome.exitCode, 0u);
  EXPECT_EQ(ReadRecord(InstallFolder() / "model.bin"), L"model");
  EXPECT_EQ(ReadRecord(plan_.items[1].path), L"model");
  EXPECT_EQ(fs::file_size(plan_.items[0].path), fs::file_size(FromUnix(QIRA_SAMPLE_SETUP)));
  const std::wstring record = ReadRecord(InstallFolder() / "setup_record.txt");
  EXPECT_NE(record.find(L"\r\ncurrent_folder=" + plan_.tempFolder + L"\r\n"), std::wstring::npos) << record;
  // Let go once the installer has ended: overwritten and renamed (after which
  // there is nothing left to delete at its path).
  EXPECT_EQ(Tamper(plan_.items[1].path), 3u);
}

// The shell's routes start the product in the install folder with the args;
// the product's window is of the class the single-instance guard looks for.
class OnlyShellExecute : public IShell {
 public:
  explicit OnlyShellExecute(IShell& real) : real_(real) {}
  bool EnterApartment() override { return real_.EnterApartment(); }
  void LeaveApartment() override { real_.LeaveApartment(); }
  std::unique_ptr<IDesktopShell> FindDesktopShell() override { return nullptr; }
  void Execute(const std::wstring& file, const std::wstring* params, const std::wstring& folder) override {
    real_.Execute(file, params, folder);
  }

 private:
  IShell& real_;
};

TEST_F(SamplePackageTest, LaunchStartsTheProductInItsFolderWithItsArgs) {
  ASSERT_EQ(Run(InstallerCommandLine(plan_, 1110, 0)).exitCode, 0u);
  auto shell = MakeShell();
  OnlyShellExecute fallback(*shell);
  for (IShell* route : {shell.get(), static_cast<IShell*>(&fallback)}) {
    const fs::path record = InstallFolder() / "product_record.txt";
    fs::remove(record);
    const LaunchRoute taken = LaunchProduct({plan_.installPath, L"QIRA.exe", L"--from-installer"}, *route);
    std::printf("launched through %s\n", taken == LaunchRoute::kDesktopShell ? "the desktop shell" : "ShellExecuteW");
    HWND product = nullptr;
    for (int i = 0; i < 200 && !product; ++i) {
      std::this_thread::sleep_for(100ms);
      product = FindWindowW(L"QIRAMainWndCls", nullptr);
    }
    ASSERT_NE(product, nullptr);
    wchar_t title[64] = {};
    GetWindowTextW(product, title, 64);
    EXPECT_STREQ(title, L"QIRA 助手");
    const std::wstring text = ReadRecord(record);
    EXPECT_NE(text.find(L"--from-installer"), std::wstring::npos) << text;
    EXPECT_NE(text.find(L"working_folder=" + plan_.installPath + L"\r\n"), std::wstring::npos) << text;
    DWORD pid = 0;
    GetWindowThreadProcessId(product, &pid);
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
    PostMessageW(product, WM_CLOSE, 0, 0);
    if (process) {
      EXPECT_EQ(WaitForSingleObject(process, 10000), WAIT_OBJECT_0);
      CloseHandle(process);
    }
  }
}

TEST(ProgramArgumentsTest, SplitsTheOwnCommandLine) {
  const auto args = ProgramArguments();
  ASSERT_FALSE(args.empty());
  EXPECT_NE(args[0].find(L"delivery_win_tests"), std::wstring::npos);
}

}  // namespace
}  // namespace delivery
