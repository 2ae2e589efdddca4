/*
 * Tests the installer's command line, the "-k" check, and the order of report, deletion and handle
 * close in RunPackageInstaller. It uses a scripted process runner and a scratch folder holding a
 * downloaded package. The fixture creates every item's file. Run records which files existed, and
 * how many handles had been closed, at the moment onEnd ran.
 */
#include "delivery/install_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/base/scratch_folder.h"
#include "delivery/scripted_process_runner.h"
#include "report/channel.h"

namespace delivery {
namespace {

namespace fs = std::filesystem;

DownloadPlan PlanFor(const std::wstring& installPath, std::vector<std::wstring> deps = {}) {
  AppConfig config;
  // The expected lines below show this installer as the plan's first item, the path
  // InstallerCommandLine puts first.
  config.installer = {L"setup.exe", "http://h/setup.exe", 1, ""};
  if (!deps.empty()) {
    config.deps.emplace();
    for (const auto& name : deps) config.deps->push_back({name, "http://h/x", 1, ""});
  }
  return MakeDownloadPlan(installPath, config);
}

TEST(InstallRunTest, CommandLineQuotesOnlyPathsWithSpaces) {
  struct Case {
    const wchar_t* installPath;
    uint16_t unionid;
    uint32_t options;
    const wchar_t* expected;
  };
  // A channel number taken from a file name passes through unchanged; the expected line fixes its
  // value at 1234.
  const uint16_t fromName = identity::ChannelFromFileName(L"QIRASetup_b12348.exe");
  // In each expected line the installer sits in the install path with "_tmp" appended, and only
  // paths containing a space are quoted; 65535 checks that the largest uint16_t prints in full.
  const Case cases[] = {
      {L"D:\\My Apps\\QIRA", 1110, 7,
       L"\"D:\\My Apps\\QIRA_tmp\\setup.exe\" p=\"D:\\My Apps\\QIRA\" u=1110 f=7"},
      {L"D:\\QIRA", 1110, 0, L"D:\\QIRA_tmp\\setup.exe p=D:\\QIRA u=1110 f=0"},
      {L"C:\\Program Files\\QIRA", 1110, 2,
       L"\"C:\\Program Files\\QIRA_tmp\\setup.exe\" p=\"C:\\Program Files\\QIRA\" u=1110 f=2"},
      {L"E:\\VaroSoft\\QIRA", fromName, 5, L"E:\\VaroSoft\\QIRA_tmp\\setup.exe p=E:\\VaroSoft\\QIRA u=1234 f=5"},
      {L"E:\\QIRA", 65535, 4, L"E:\\QIRA_tmp\\setup.exe p=E:\\QIRA u=65535 f=4"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(InstallerCommandLine(PlanFor(c.installPath, {L"a.bin"}), c.unionid, c.options), c.expected)
        << c.installPath;
}

TEST(InstallRunTest, KeepOptionIsAWholeCaseSensitiveArgumentAfterTheProgram) {
  struct Case {
    std::vector<std::wstring> args;
    bool keep;
  };
  // Only an exact, case-sensitive match counts: "-K", "-kk", "/k" and "-k " do not. A lone "-k" is
  // the program name.
  const Case cases[] = {
      {{}, false},
      {{L"QIRASetup.exe"}, false},
      {{L"QIRASetup.exe", L"-k"}, true},
      {{L"QIRASetup.exe", L"x", L"-k", L"y"}, true},
      {{L"QIRASetup.exe", L"-K"}, false},
      {{L"QIRASetup.exe", L"-kk"}, false},
      {{L"QIRASetup.exe", L"/k"}, false},
      {{L"QIRASetup.exe", L"-k "}, false},
      {{L"-k"}, false},  // the program's own name is not an argument
  };
  for (const Case& c : cases) EXPECT_EQ(HasKeepOption(c.args), c.keep) << c.args.size();
}

// A downloaded package on disk: the temporary folder with every item's file.
class InstallerRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = VaroBase::scratch::CaseFolder("qira_install_");
    // Three items result, setup.exe plus two dependencies, each created below as a one-byte file
    // in the temporary folder.
    plan_ = PlanFor((root_ / "QIRA").wstring(), {L"model.bin", L"data.bin"});
    fs::create_directories(fs::path(plan_.tempFolder));
    for (const auto& item : plan_.items) std::ofstream(fs::path(item.path)) << "x";
  }
  void TearDown() override { fs::remove_all(root_); }

  int FilesLeft() const {
    int n = 0;
    // Each bool adds 0 or 1.
    for (const auto& item : plan_.items) n += fs::exists(fs::path(item.path));
    return n;
  }

  InstallerOutcome Run(std::vector<std::wstring> args = {L"QIRASetup.exe"}) {
    InstallerOutcome seen;
    // onEnd records the state at the moment it runs; the first test compares that with the state
    // after Run returns.
    RunPackageInstaller(plan_, {}, L"cmd", runner_, [args] { return args; },
                        [&](const InstallerOutcome& o) {
                          seen = o;
                          filesAtEnd_ = FilesLeft();
                          closedAtEnd_ = runner_.ClosedCount();
                        });
    return seen;
  }

  fs::path root_;
  DownloadPlan plan_;
  ScriptedProcessRunner runner_;
  int filesAtEnd_ = -1;
  int closedAtEnd_ = -1;
};

TEST_F(InstallerRunTest, SuccessHandsTheCodeOverThenDeletesTheFilesThenClosesTheProcess) {
  int filesAtClose = -1;
  // Runs when the process handle is closed and records how many files were left at that point.
  runner_.SetOnClose([&] { filesAtClose = FilesLeft(); });
  const InstallerOutcome outcome = Run();
  EXPECT_TRUE(outcome.started);
  EXPECT_EQ(outcome.exitCode, 0u);
  EXPECT_TRUE(outcome.Succeeded());
  EXPECT_EQ(runner_.CommandLines(), std::vector<std::wstring>{L"cmd"});
  // Started in its own folder, never in the folder the program was started from.
  EXPECT_EQ(runner_.Folders(), std::vector<std::wstring>{plan_.tempFolder});
  EXPECT_EQ(filesAtEnd_, 3);  // the outcome went out before the clean-up
  EXPECT_EQ(closedAtEnd_, 0);
  EXPECT_EQ(filesAtClose, 0);  // the handle is closed after it
  EXPECT_EQ(FilesLeft(), 0);
  // With all three files gone the folder was empty, so it was removed.
  EXPECT_FALSE(fs::exists(fs::path(plan_.tempFolder)));
}

TEST_F(InstallerRunTest, SuccessLeavesAFolderThatIsNotEmpty) {
  // This leftover partial file is not one of the items, so it survives the clean-up and keeps the
  // folder.
  std::ofstream(fs::path(plan_.tempFolder) / "setup.exe.dl.tmp") << "partial";
  Run();
  EXPECT_EQ(FilesLeft(), 0);
  EXPECT_TRUE(fs::exists(fs::path(plan_.tempFolder) / "setup.exe.dl.tmp"));
}

TEST_F(InstallerRunTest, KeepOptionOrAFailureKeepsEveryFile) {
  struct Case {
    ScriptedProcessRunner::Script script;
    std::vector<std::wstring> args;
    bool started;
    uint32_t code;
  };
  ScriptedProcessRunner::Script fails;
  fails.startFails = true;
  // The cases are a success with "-k", two nonzero exit codes and a start failure; none may delete
  // a file. The fixture is shared across cases, so a file deleted by one case would be missing in
  // the next.
  const Case cases[] = {
      {{false, 2, 0, false}, {L"QIRASetup.exe", L"-k"}, true, 0},
      {{false, 2, 1603, false}, {L"QIRASetup.exe"}, true, 1603},
      {{false, 2, 3221225477u, false}, {L"QIRASetup.exe"}, true, 3221225477u},
      {fails, {L"QIRASetup.exe"}, false, 0},
  };
  for (const Case& c : cases) {
    runner_.SetScript(c.script);
    const InstallerOutcome outcome = Run(c.args);
    EXPECT_EQ(outcome.started, c.started) << c.code;
    EXPECT_EQ(outcome.exitCode, c.code);
    // The failing script reports start error 2; a started installer leaves startError at 0.
    EXPECT_EQ(outcome.startError, c.started ? 0u : 2u);
    EXPECT_EQ(outcome.Succeeded(), c.started && c.code == 0);
    EXPECT_EQ(FilesLeft(), 3) << c.code;
    EXPECT_TRUE(fs::exists(fs::path(plan_.tempFolder)));
  }
}

}  // namespace
}  // namespace delivery
