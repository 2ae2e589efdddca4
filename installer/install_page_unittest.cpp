// The installation page on the headless host: the package installer run in
// its stages with a scripted process runner, the launch with a recording
// shell, and closing while the installer runs.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "check/system_info.h"
#include "common/base/path.h"
#include "common/base/scratch_folder.h"
#include "common/log/log.h"
#include "delivery/fake_shell.h"
#include "delivery/scripted_process_runner.h"
#include "installer/web_inst_wnd.h"
#include "report/client_info.h"
#include "skin/embedded_skin.h"
#include "tools/devserver/dev_server.h"
#include "ui/platform/headless_host.h"
#include "common/log/testing/memory_appender.h"

namespace installer {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace SkinUI;
using delivery::FakeShell;
using delivery::ScriptedProcessRunner;

bool Has(const std::vector<std::string>& lines, const std::string& text) {
  for (const auto& line : lines)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

class InstallPageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    plog::TestLog();
    ClientInfo::Instance().Collect();  // this program's name has no channel: 1110
  }

  void SetUp() override {
    RegisterResourcePackage(skin::EmbeddedPackage());
    dir_ = VaroBase::scratch::CaseFolder("qira_inst_");
    fs::create_directories(dir_ / "catalog" / "config");
    std::ofstream(dir_ / "catalog" / "config" / "std.json")
        << R"({"app":{"space_req":1,"main_exe":"QIRA.exe","args":"--from-installer","installer":)"
           R"({"name":"setup.exe","url":"http://127.0.0.1/setup.exe","size":1,"md5":"00"}}})";
    devserver::Options o;
    o.catalog = dir_ / "catalog";
    server_ = std::make_unique<devserver::DevServer>(o);
    ASSERT_TRUE(server_->Start());
    std::ofstream(dir_ / "catalog" / "requires.json")
        << R"({"requires":[{"title":"A","cpu":["i7"],"memory":1,"download_config":")" +
               server_->BaseUrl() + R"(/config/std"}]})";
    SetOsVersionForTesting({});
    CGetSystemInfo::GetMutableInstance().SetFakeMachineForTesting({});

    // The downloaded package: the installer and two deps in "<install>_tmp".
    AppConfig config;
    config.installer = {L"setup.exe", "", 1, ""};
    config.deps = std::vector<PackageFile>{{L"model.bin", "", 1, ""}, {L"data.bin", "", 1, ""}};
    plan_ = delivery::MakeDownloadPlan((dir_ / "My Apps" / "QIRA").wstring(), config);
    fs::create_directories(fs::path(plan_.tempFolder));
    for (const auto& item : plan_.items) std::ofstream(fs::path(item.path)) << "x";
    plog::TestLog().Take();
  }
  void TearDown() override {
    wnd_.reset();
    server_.reset();
    fs::remove_all(dir_);
  }

  HeadlessHost& Host() { return static_cast<HeadlessHost&>(DefaultWindowHost()); }

  // The window after a successful check, on the progress page's download
  // panel, as the download leaves it; `args` are the program's arguments.
  void Open(std::vector<std::wstring> args = {L"QIRASetup.exe"}) {
    wnd_ = std::make_unique<CWebInstWnd>(WindowSettings{server_->BaseUrl(), L"", L""},
                                         std::make_unique<RecordingReporter>());
    auto runner = std::make_unique<ScriptedProcessRunner>();
    auto shell = std::make_unique<FakeShell>();
    runner_ = runner.get();
    shell_ = shell.get();
    wnd_->SetInstallPlatformForTesting(std::move(runner), std::move(shell), [args] { return args; });
    ASSERT_NE(wnd_->Create(nullptr, L"QIRA 助手安装程序", kWsPopup | kWsSysMenu | kWsMinimizeBox, 0),
              nullptr);
    hwnd_ = wnd_->GetHWND();
    wnd_->ShowWindow(true, true);  // the workers start after its first frame
    ASSERT_TRUE(PumpUntil([&] { return Page(L"tab_main") == 1; }));
    Tab(L"tab_main")->SelectPage(3);
    wnd_->SetDownloadPlanForTesting(plan_);
  }

  // What the download does after its last file.
  void FinishDownload() {
    wnd_->WorkerForTesting().Post([w = wnd_.get()] { w->StartInstall(); });
  }

  bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      Message msg;
      while (Host().PeekMessage(msg)) {
        if (msg.message != kMsgQuit) Host().DispatchMessage(msg);
      }
      if (done()) return true;
      std::this_thread::sleep_for(1ms);
    }
    return false;
  }
  void PumpFor(std::chrono::milliseconds span) {
    const auto end = std::chrono::steady_clock::now() + span;
    PumpUntil([&] { return std::chrono::steady_clock::now() >= end; });
  }

  CControlUI* Find(const wchar_t* name) { return wnd_->GetManager().FindByName(name); }
  CTabLayoutUI* Tab(const wchar_t* name) { return SkinUI::ControlCast<CTabLayoutUI>(Find(name)); }
  int Page(const wchar_t* tab) { return Tab(tab)->GetCurrentPage(); }
  bool CloseEnabled() { return Find(L"btn_close")->IsEnabled(); }
  CSequenceUI* Bar() { return SkinUI::ControlCast<CSequenceUI>(Find(L"seq_inst")); }
  std::vector<int> Events() { return static_cast<RecordingReporter&>(wnd_->Reporter()).Events(); }
  bool Gone() { return !Host().IsWindow(hwnd_); }
  int FilesLeft() {
    int n = 0;
    for (const auto& item : plan_.items) n += fs::exists(fs::path(item.path));
    return n;
  }
  void Click(const wchar_t* name) {
    const Rect r = Find(name)->GetPos();
    Host().PostClick(hwnd_, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }

  fs::path dir_;
  std::unique_ptr<devserver::DevServer> server_;
  delivery::DownloadPlan plan_;
  std::unique_ptr<CWebInstWnd> wnd_;
  ScriptedProcessRunner* runner_ = nullptr;
  FakeShell* shell_ = nullptr;
  WindowHandle hwnd_ = nullptr;
};

TEST_F(InstallPageTest, SuccessShowsTheLaunchPanelAndRemovesTheDownload) {
  Open();
  SkinUI::ControlCast<CCheckBoxUI>(Find(L"chk_startmenu_shortcut"))->SetSelected(false);
  runner_->SetScript({false, 2, 0, true});
  FinishDownload();

  // The installer runs: the close button is off, the install panel animates.
  ASSERT_TRUE(PumpUntil([&] { return runner_->IsRunning(); }));
  PumpFor(200ms);
  EXPECT_FALSE(CloseEnabled());
  EXPECT_EQ(Page(L"tab_bottom"), 1);
  EXPECT_GT(Bar()->GetCurrentFrame(), 0);  // 40 ms a frame
  EXPECT_EQ(wnd_->CloseCode(), 2);
  const std::wstring installPath = plan_.installPath;
  EXPECT_EQ(runner_->CommandLines(),
            std::vector<std::wstring>{L"\"" + plan_.items[0].path + L"\" p=\"" + installPath + L"\" u=1110 f=5"});

  runner_->Release();
  ASSERT_TRUE(PumpUntil([&] { return Page(L"tab_bottom") == 2; }));
  EXPECT_TRUE(CloseEnabled());
  EXPECT_EQ(Bar()->GetCurrentFrame(), 0);
  EXPECT_EQ(wnd_->CloseCode(), 1);
  EXPECT_EQ(Events(), (std::vector<int>{kEventWindowInit, kEventInstallStart, kEventInstallSucceeded}));
  ASSERT_TRUE(PumpUntil([&] { return runner_->ClosedCount() == 1; }));
  EXPECT_EQ(FilesLeft(), 0);
  EXPECT_FALSE(fs::exists(fs::path(plan_.tempFolder)));
  const auto log = plog::TestLog().Take();
  EXPECT_FALSE(Has(log, "Installer exitcode"));
  EXPECT_TRUE(Has(log, "INFO [CWebInstWnd::StartInstall::lambda] run installer: "));
}

// With the keyboard in use, the final page gives "立即体验" the focus, and
// Enter launches as a click does.
TEST_F(InstallPageTest, TheKeyboardFindsTheLaunchButtonOnTheFinalPage) {
  Open();
  Host().PostKey(hwnd_, kVkTab);
  FinishDownload();
  ASSERT_TRUE(PumpUntil([&] { return Page(L"tab_bottom") == 2; }));
  CControlUI* focus = wnd_->GetManager().GetFocus();
  ASSERT_NE(focus, nullptr);
  EXPECT_EQ(focus->GetName(), L"btn_launch");
  EXPECT_TRUE(wnd_->GetManager().KeyboardCues());
  Host().PostKey(hwnd_, kVkReturn);
  ASSERT_TRUE(PumpUntil([&] { return Gone(); }));
  EXPECT_EQ(shell_->Requests().size(), 1u);
  EXPECT_EQ(Events().back(), kEventWindowDestroyed);
}

// Every way an installation ends short of success, and "-k" after a success.
TEST_F(InstallPageTest, FailuresAndTheKeepOption) {
  struct Case {
    ScriptedProcessRunner::Script script;
    std::vector<std::wstring> args;
    const char* logged;  // null: the launch panel
  };
  ScriptedProcessRunner::Script cannotStart;
  cannotStart.startFails = true;
  const Case cases[] = {
      {{false, 2, 1603, false}, {L"QIRASetup.exe"}, "ERROR [CWebInstWnd::StartInstall::lambda] Installer exitcode:1603"},
      {{false, 2, 3221225477u, false}, {L"QIRASetup.exe"},
       "ERROR [CWebInstWnd::StartInstall::lambda] Installer exitcode:3221225477"},
      {cannotStart, {L"QIRASetup.exe"},
       "ERROR [CWebInstWnd::StartInstall::lambda] create installer process failed, err:2"},
      {{false, 2, 0, false}, {L"QIRASetup.exe", L"-k"}, nullptr},
  };
  for (const Case& c : cases) {
    Open(c.args);
    runner_->SetScript(c.script);
    FinishDownload();
    ASSERT_TRUE(PumpUntil([&] { return Events().size() == 3; }));
    ASSERT_TRUE(PumpUntil([&] { return runner_->ClosedCount() == 1 || c.script.startFails; }));
    PumpFor(100ms);
    const auto log = plog::TestLog().Take();
    EXPECT_TRUE(CloseEnabled());
    EXPECT_EQ(FilesLeft(), 3);  // kept for the next run
    if (!c.logged) {
      EXPECT_EQ(Page(L"tab_bottom"), 2);
      EXPECT_EQ(Events().back(), kEventInstallSucceeded);
      EXPECT_FALSE(Has(log, "ERROR"));
    } else {
      EXPECT_TRUE(Has(log, c.logged)) << c.logged;
      EXPECT_EQ(Has(log, "Installer exitcode"), !c.script.startFails);
      EXPECT_EQ(Page(L"tab_bottom"), 1);
      EXPECT_EQ(Find(L"lbl_inst_stat")->GetText(), L"安装失败");
      EXPECT_TRUE(Bar()->GetBkImage().IsEmpty());  // the red background alone
      EXPECT_EQ(Events().back(), kEventInstallFailed);
      EXPECT_EQ(wnd_->CloseCode(), 2);
    }
    wnd_.reset();
  }
}

// Alt+F4 while the installer runs: no question; the window goes once the
// installer has ended (the destroy waits for the worker), and the stage that
// would have shown the outcome never runs.
TEST_F(InstallPageTest, AltF4WhileTheInstallerRunsClosesWithoutAsking) {
  Open();
  runner_->SetScript({false, 2, 0, true});
  FinishDownload();
  ASSERT_TRUE(PumpUntil([&] { return runner_->IsRunning(); }));
  PumpFor(50ms);
  std::thread installerEnds([&] {
    std::this_thread::sleep_for(300ms);
    runner_->Release();
  });
  const auto t0 = std::chrono::steady_clock::now();
  Host().PostAltF4(hwnd_);
  const bool gone = PumpUntil([&] { return Gone(); });
  const auto took = std::chrono::steady_clock::now() - t0;
  installerEnds.join();
  ASSERT_TRUE(gone);
  EXPECT_GT(took, 250ms);
  EXPECT_EQ(Events(), (std::vector<int>{kEventWindowInit, kEventInstallStart, kEventWindowDestroyed}));
  EXPECT_EQ(FilesLeft(), 0);  // the clean-up belongs to the task the close waited for
}

// "立即体验" while the clean-up still runs: the window closes at once with
// code 1, and the launch runs after the clean-up although the close stopped
// the worker.
TEST_F(InstallPageTest, LaunchQueuedBehindTheCleanUpStillRuns) {
  Open();
  std::atomic<bool> cleanupOver{false};
  runner_->SetOnClose([&] {
    std::this_thread::sleep_for(300ms);  // a slow clean-up
    cleanupOver = true;
  });
  FinishDownload();
  ASSERT_TRUE(PumpUntil([&] { return Page(L"tab_bottom") == 2; }));
  PumpFor(20ms);
  ASSERT_FALSE(cleanupOver);
  Click(L"btn_launch");
  ASSERT_TRUE(PumpUntil([&] { return Gone(); }));
  EXPECT_TRUE(cleanupOver);
  EXPECT_EQ(Events(), (std::vector<int>{kEventWindowInit, kEventInstallStart, kEventInstallSucceeded,
                                        kEventLaunchClicked, kEventWindowDestroyed}));
  const auto executes = shell_->Requests();
  ASSERT_EQ(executes.size(), 1u);
  EXPECT_TRUE(executes[0].desktop);
  std::wstring exe = plan_.installPath;
  base::Append(exe, L"QIRA.exe");
  EXPECT_EQ(executes[0].file, exe);
  EXPECT_EQ(executes[0].args, std::optional<std::wstring>(L"--from-installer"));
  EXPECT_EQ(executes[0].folder, plan_.installPath);
}

}  // namespace
}  // namespace installer
