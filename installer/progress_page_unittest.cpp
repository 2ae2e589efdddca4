// The install action and the progress page on the headless host: the whole
// download against the development server's package files and faults, the
// page's figures, pause, resume and re-download, and closing in every phase.
#include <string>

#include "common/base/strings.h"
#include "common/log/testing/memory_appender.h"
#include "delivery/distrusting_folder_trust.h"
#include "delivery/download_run.h"
#include "installer/disks.h"
#include "installer/web_inst_wnd_test_fixture.h"

namespace installer {
namespace {

using Clock = std::chrono::steady_clock;

// A configuration whose files are served by the test's development server; the
// server fills in their sizes and digests.
std::string ServedConfig(const std::vector<std::string>& names) {
  auto file = [](const std::string& n) {
    return R"({"name":")" + n + R"(","url":"{{base}}/files/)" + n + R"(","size":0,"md5":""})";
  };
  std::string deps;
  for (size_t i = 1; i < names.size(); ++i) deps += (deps.empty() ? "" : ",") + file(names[i]);
  return R"({"app":{"space_req":1048576,"main_exe":"QIRA.exe","installer":)" + file(names[0]) +
         (names.size() > 1 ? R"(,"deps":[)" + deps + "]" : std::string()) + "}}";
}

class ProgressPageTest : public WebInstWndTest {
 protected:
  void SetUp() override {
    WebInstWndTest::SetUp();
    fs::create_directories(dir_ / "files");
    SetFakeDisksForTesting({{{L"/", true, 100ull << 30}}, L"/"});
    installPath_ = dir_ / "inst" / "QIRA";
  }
  void TearDown() override {
    WebInstWndTest::TearDown();
    SetFakeDisksForTesting({});
  }

  // Package files must exist before the server starts: it digests them then.
  void ServeFiles(const std::vector<std::pair<std::string, size_t>>& files) {
    std::vector<std::string> names;
    for (const auto& [name, size] : files) {
      std::string content(size, '\0');
      for (size_t i = 0; i < size; ++i) content[i] = static_cast<char>((i * 131 + name.size()) % 251);
      std::ofstream(dir_ / "files" / name, std::ios::binary) << content;
      names.push_back(name);
    }
    WriteConfig("std", ServedConfig(names));
    server_.reset();
    devserver::Options o;
    o.catalog = dir_;
    server_ = std::make_unique<devserver::DevServer>(o);
    ASSERT_TRUE(server_->Start());
  }

  // Version page, confirm, options page with the test's install folder.
  void OpenAtOptionsPage(bool keep = true) {
    WriteRequires({Variant("A", "i7", 1)});
    Open();
    // The installer step that follows the last file runs the Linux build's
    // scripted installer (exit code 0); "-k" keeps the downloaded files to look at.
    wnd_->SetInstallPlatformForTesting(delivery::MakeProcessRunner(), delivery::MakeShell(), [keep] {
      return keep ? std::vector<std::wstring>{L"QIRASetup.exe", L"-k"} : std::vector<std::wstring>{L"QIRASetup.exe"};
    });
    ASSERT_TRUE(PumpUntil([&] { return Page(L"tab_main") == 1; }));
    Click(L"btn_go_step1");
    ASSERT_TRUE(PumpUntil([&] { return Page(L"tab_main") == 2; }));
    SkinUI::ControlCast<CRichEditUI>(Find(L"edit_install_path"))->SetText(installPath_.wstring());
    PumpFor(20ms);
    ASSERT_TRUE(Find(L"btn_go_step2")->IsEnabled());
  }
  void Install() {
    wnd_->GetManager().UpdateLayout();
    Click(L"btn_go_step2");
    ASSERT_TRUE(PumpUntil([&] { return Page(L"tab_main") == 3; }));
  }
  fs::path Downloaded(const std::string& name) { return fs::path(installPath_.string() + "_tmp") / name; }
  std::wstring Text(const wchar_t* name) { return Find(name)->GetText(); }
  int Count(int event) {
    const auto e = Events();
    return static_cast<int>(std::count(e.begin(), e.end(), event));
  }
  int FileRequests(const std::string& name) {
    int n = 0;
    for (const auto& r : server_->Requests()) n += r.path == "/files/" + name;
    return n;
  }
  bool Finished() {
    const delivery::DownloadRun* run = wnd_->DownloadForTesting();
    return run && run->CurrentItem() == 2 && fs::exists(Downloaded("data.bin"));
  }
  // Clicks where a page-3 control is now (the page has just been laid out).
  void ClickNow(const wchar_t* name) {
    wnd_->GetManager().UpdateLayout();
    Click(name);
  }

  fs::path installPath_;
};

TEST_F(ProgressPageTest, InstallDownloadsEveryFileWithTheFiguresOfTheRun) {
  ServeFiles({{"setup.exe", 300000}, {"data.bin", 500000}});
  OpenAtOptionsPage();
  Install();
  // From the first file's start, before any tick, the page shows the run's
  // figures in place of the skin's.
  ASSERT_TRUE(PumpUntil([&] { return Text(L"lbl_dl_precent") != L"1%"; }));
  EXPECT_EQ(Text(L"lbl_dl_size").rfind(L"已完成：", 0), 0u) << Text(L"lbl_dl_size");
  EXPECT_EQ(Events(), (std::vector<int>{kEventWindowInit, kEventNextStep, kEventNextStep,
                                        kEventDownloadBegin}));
  ASSERT_TRUE(PumpUntil([&] { return Finished(); }));
  PumpFor(50ms);
  EXPECT_EQ(fs::file_size(Downloaded("setup.exe")), 300000u);
  EXPECT_EQ(Text(L"lbl_dl_stat"), L"下载中...");
  EXPECT_EQ(Page(L"tab_dl_op"), 0);
  wnd_->RefreshProgress();  // a tick after the last file
  EXPECT_EQ(Text(L"lbl_dl_precent"), L"100%");
  EXPECT_EQ(SkinUI::ControlCast<CProgressUI>(Find(L"prog_download"))->GetValue(), 100);
  EXPECT_EQ(Text(L"lbl_dl_size"), L"已完成：781 KB/781 KB");
  EXPECT_EQ(Text(L"lbl_dl_speed"), L"0 bytes/s");
  EXPECT_EQ(Count(kEventDownloadAttemptFailed), 0);
}

TEST_F(ProgressPageTest, BrokenFileShowsFailedAndReDownloadRecovers) {
  ServeFiles({{"setup.exe", 100000}, {"data.bin", 200000}});
  server_->packages().AddFaultFromText("data.bin=corrupt:1234,times:1");
  OpenAtOptionsPage();
  Install();
  ASSERT_TRUE(PumpUntil([&] { return Page(L"tab_dl_op") == 2; }));
  EXPECT_EQ(Text(L"lbl_dl_stat"), L"下载失败");
  // The failure came within the first second: the figures beside it are
  // the run's, not the page's starting ones.
  EXPECT_EQ(Text(L"lbl_dl_precent"), L"33%");
  EXPECT_EQ(Count(kEventDownloadAttemptFailed), 1);
  EXPECT_FALSE(fs::exists(Downloaded("data.bin")));

  ClickNow(L"btn_dl_re-download");
  ASSERT_TRUE(PumpUntil([&] { return Finished(); }));
  PumpFor(50ms);
  EXPECT_EQ(Text(L"lbl_dl_stat"), L"下载中...");
  EXPECT_EQ(Page(L"tab_dl_op"), 0);
  EXPECT_EQ(Count(kEventRedownload), 1);
  EXPECT_EQ(FileRequests("setup.exe"), 1);  // finished files are not fetched again
  EXPECT_EQ(FileRequests("data.bin"), 2);
}

TEST_F(ProgressPageTest, PauseFreezesTheFiguresAndResumeCarriesOn) {
  ServeFiles({{"setup.exe", 1000}, {"data.bin", 3 << 20}});
  server_->packages().AddFaultFromText("data.bin=rate:2097152");
  OpenAtOptionsPage();
  Install();
  ASSERT_TRUE(PumpUntil([&] {
    const delivery::DownloadRun* run = wnd_->DownloadForTesting();
    return run->CurrentItem() == 1 && run->Figures().received > 100000;
  }));
  wnd_->RefreshProgress();
  EXPECT_NE(Text(L"lbl_dl_speed"), L"");
  ClickNow(L"btn_dl_pause");
  ASSERT_TRUE(PumpUntil([&] { return Page(L"tab_dl_op") == 1; }));
  ASSERT_TRUE(PumpUntil([&] { return Text(L"lbl_dl_speed").empty(); }));  // the pause took effect
  const std::wstring frozen = Text(L"lbl_dl_size");
  PumpFor(1500ms);  // no tick runs while paused
  EXPECT_EQ(Text(L"lbl_dl_size"), frozen);
  EXPECT_EQ(Text(L"lbl_dl_speed"), L"");

  ClickNow(L"btn_dl_resume");
  ASSERT_TRUE(PumpUntil([&] { return Page(L"tab_dl_op") == 0; }));
  ASSERT_TRUE(PumpUntil([&] { return Finished(); }));
  EXPECT_EQ(FileRequests("data.bin"), 1);  // the same transfer carried on
  EXPECT_EQ(fs::file_size(Downloaded("data.bin")), 3u << 20);

  ClickNow(L"btn_dl_pause");  // nothing is transferring now: the button stays
  PumpFor(100ms);
  EXPECT_EQ(Page(L"tab_dl_op"), 0);
}

// Files an earlier run kept are reused from a folder the installer can trust
// (here: made by this user, mode 0755); from one an ordinary user could have
// changed, nothing is reused or removed, and the run fetches every file into a
// fresh folder of its own, which goes after the successful installation.
TEST_F(ProgressPageTest, KeptFilesAreReusedOnlyFromATrustedTempFolder) {
  plog::TestLog();
  ServeFiles({{"setup.exe", 3000}, {"data.bin", 5000}});
  for (bool trusted : {true, false}) {
    SCOPED_TRACE(trusted ? "trusted" : "untrusted");
    fs::remove_all(dir_ / "inst");
    const fs::path usual = installPath_.string() + "_tmp";
    fs::create_directories(usual);
    fs::permissions(usual, fs::perms(0755));
    for (const char* name : {"setup.exe", "data.bin"}) fs::copy_file(dir_ / "files" / name, usual / name);
    plog::TestLog().Take();

    const int before = FileRequests("setup.exe") + FileRequests("data.bin");
    beforeCreate_ = [&](CWebInstWnd& w) {
      if (!trusted) w.SetFolderTrustForTesting(std::make_unique<delivery::DistrustingFolderTrust>(
                        std::vector<std::wstring>{usual.wstring()}));
    };
    OpenAtOptionsPage(/*keep=*/false);
    Install();
    ASSERT_TRUE(PumpUntil([&] { return Count(kEventInstallSucceeded) == 1; }));
    std::vector<std::string> warnings;
    std::string into;
    for (const std::string& line : plog::TestLog().Take()) {
      if (line.rfind("WARN", 0) == 0) warnings.push_back(line.substr(line.find("] ") + 2));
      if (line.find("bytes, into ") != std::string::npos) into = line.substr(line.find("bytes, into ") + 12);
    }
    const int fetched = FileRequests("setup.exe") + FileRequests("data.bin") - before;
    if (trusted) {
      EXPECT_EQ(fetched, 0);
      EXPECT_TRUE(warnings.empty());
      EXPECT_EQ(into, usual.string());
      ASSERT_TRUE(PumpUntil([&] { return !fs::exists(usual); }));  // removed after the success
    } else {
      EXPECT_EQ(fetched, 2);  // nothing reused
      const std::string fresh = usual.string() + "-";
      ASSERT_EQ(warnings.size(), 2u);
      EXPECT_EQ(warnings[0], "tmp folder " + usual.string() + " is owned by another principal");
      EXPECT_EQ(warnings[1].rfind("tmp folder not trusted, using " + fresh, 0), 0u) << warnings[1];
      EXPECT_EQ(warnings[1].size(), std::string("tmp folder not trusted, using ").size() + fresh.size() + 6);
      EXPECT_EQ(into.rfind(fresh, 0), 0u) << into;
      ASSERT_TRUE(PumpUntil([&] { return !fs::exists(into); }));  // removed after the success
      // The untrusted folder is as it was found.
      EXPECT_EQ(std::distance(fs::directory_iterator(usual), fs::directory_iterator()), 2);
      EXPECT_EQ(fs::file_size(usual / "data.bin"), 5000u);
    }
    wnd_->PostClose(1);
    ASSERT_TRUE(PumpUntil([&] { return Gone(); }));
    wnd_.reset();
    quit_ = false;
  }
}

// Closing never waits for the network: on the check page with a silent
// service, and during a download that runs, is paused or has stalled. The
// bound is far below every stall limit (30 s, 60 s).
TEST_F(ProgressPageTest, ClosingEndsPromptlyInEveryPhase) {
  enum Phase { kCheck, kRunning, kPaused, kStalled };
  for (Phase phase : {kCheck, kRunning, kPaused, kStalled}) {
    SCOPED_TRACE(phase);
    ServeFiles({{"setup.exe", 1000}, {"data.bin", 4 << 20}});
    if (phase == kCheck) {
      devserver::Fault stall;
      stall.stall = true;
      server_->SetFault("/api/int_qira_requires", stall);
      WriteRequires({Variant("A", "i7", 1)});
      Open();
      PumpFor(300ms);
      ASSERT_EQ(Page(L"tab_main"), 0);
    } else {
      server_->packages().AddFaultFromText(phase == kStalled ? "data.bin=stallat:65536"
                                                             : "data.bin=rate:1048576");
      OpenAtOptionsPage();
      Install();
      ASSERT_TRUE(PumpUntil([&] {
        const delivery::DownloadRun* run = wnd_->DownloadForTesting();
        return run->CurrentItem() == 1 && run->Figures().received >= 65536;
      }));
      if (phase == kPaused) {
        ClickNow(L"btn_dl_pause");
        ASSERT_TRUE(PumpUntil([&] { return Page(L"tab_dl_op") == 1; }));
        PumpFor(300ms);
      }
      if (phase == kStalled) PumpFor(1000ms);
    }
    const auto t0 = Clock::now();
    wnd_->PostClose(1);
    ASSERT_TRUE(PumpUntil([&] { return Gone(); }));
    EXPECT_LT(Clock::now() - t0, 3s);
    EXPECT_EQ(Count(kEventDownloadAttemptFailed), 0);  // a cancel is no failure
    EXPECT_EQ(Events().back(), kEventWindowDestroyed);
    wnd_.reset();
    quit_ = false;
    fs::remove_all(dir_ / "inst");
  }
}

}  // namespace
}  // namespace installer
