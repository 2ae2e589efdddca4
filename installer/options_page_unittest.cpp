// Confirming a version and the options page on the headless host, against the
// development server on loopback, with the drives and the folder picker of the
// fake platform layer.
#include <string>

#include "installer/disks.h"
#include "installer/folder_dialog.h"
#include "installer/message_box.h"
#include "installer/web_inst_wnd_test_fixture.h"

namespace installer {
namespace {

std::string ConfigWithSpace(uint64_t spaceReq) {
  return R"({"app":{"space_req":)" + std::to_string(spaceReq) +
         R"(,"main_exe":"QIRA.exe","installer":{"name":"setup.exe","url":"http://127.0.0.1/setup.exe","size":10,"md5":"00"}}})";
}

struct Box {
  std::wstring caption, text, button0, button1;
};

class OptionsPageTest : public WebInstWndTest {
 protected:
  void SetUp() override {
    WebInstWndTest::SetUp();
    SetFakeDisksForTesting({});
    FolderDialogForTesting() = {};
    SetMessageBoxHookForTesting([this](const MsgBoxParams& p) {
      boxes_.push_back({p.caption ? p.caption : L"", p.text ? p.text : L"", p.button0 ? p.button0 : L"",
                        p.button1 ? p.button1 : L""});
      return kMsgBoxButton0;
    });
  }
  void TearDown() override {
    SetMessageBoxHookForTesting(nullptr);
    WebInstWndTest::TearDown();
  }

  // Opens the window and waits for the version page.
  void OpenAtVersionPage(const std::vector<std::string>& variants) {
    WriteRequires(variants);
    Open();
    ASSERT_TRUE(PumpUntil([&] { return Page(L"tab_main") == 1; }));
  }
  // Chooses the option `n` of the list and confirms; returns when the page has
  // reacted (options page shown, or a box answered).
  void Confirm(size_t n) {
    const size_t before = boxes_.size();
    if (n != 0) ClickControl(wnd_->ModelOptions().at(n));
    PumpFor(50ms);
    Click(L"btn_go_step1");
    ASSERT_TRUE(PumpUntil([&] { return Page(L"tab_main") == 2 || boxes_.size() > before; }));
  }
  // Clicks where the control is now: a panel just shown is laid out first, as
  // the paint that follows a resize would.
  void ClickControl(CControlUI* control) {
    wnd_->GetManager().UpdateLayout();
    const Rect r = control->GetPos();
    Host().PostClick(hwnd_, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }
  // Clicks a control and waits until `done`.
  void ClickUntil(const wchar_t* name, const std::function<bool()>& done) {
    ClickControl(Find(name));
    ASSERT_TRUE(PumpUntil(done));
  }
  std::wstring Text(const wchar_t* name) { return Find(name)->GetText(); }
  bool Enabled(const wchar_t* name) { return Find(name)->IsEnabled(); }
  bool Selected(const wchar_t* name) { return SkinUI::ControlCast<CCheckBoxUI>(Find(name))->IsSelected(); }
  Rect WindowRect() { return Host().GetWindowRect(hwnd_); }
  bool PanelShown() { return Find(L"vl_custom_install")->IsVisible(); }

  std::vector<Box> boxes_;
};

TEST_F(OptionsPageTest, ConfirmRequestsTheChosenVariantOnlyWhenItIsNotTheFirstListed) {
  // Which variant's configuration confirm asks for, by fitting indexes.
  struct Case {
    std::vector<bool> fits;  // per variant: its processor pattern fits
    size_t choose;           // option chosen
    std::string config;      // the variant configuration requested on confirm ("" none)
  };
  const Case cases[] = {
      {{true, false, false, true}, 1, "v3"},
      {{true, false, false, true}, 0, ""},
      {{false, false, true, false, false, true}, 0, "v2"},
      {{false, false, true, false, false, true}, 1, "v5"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> variants;
    for (size_t i = 0; i < c.fits.size(); ++i) {
      WriteConfig("v" + std::to_string(i), ConfigWithSpace(1000 + i));
      variants.push_back(Variant("V" + std::to_string(i), c.fits[i] ? "i7" : "amd", 1, "v" + std::to_string(i)));
    }
    OpenAtVersionPage(variants);
    server_->ClearRequests();
    Confirm(c.choose);
    EXPECT_EQ(Page(L"tab_main"), 2) << c.config;
    int configGets = 0;
    for (const auto& r : server_->Requests()) configGets += r.path.rfind("/config/", 0) == 0;
    EXPECT_EQ(configGets, c.config.empty() ? 0 : 1) << c.config;
    if (!c.config.empty()) {
      EXPECT_EQ(ConfigRequests(c.config), 1) << c.config;
    }
    // The space line shows the configuration in force.
    const size_t chosenIndex = wnd_->ModelOptions()[c.choose]->GetTag();
    EXPECT_EQ(wnd_->CheckStateForTesting().stAppConfig.space_req, 1000 + chosenIndex) << c.config;
    EXPECT_TRUE(boxes_.empty());
    wnd_.reset();
  }
}

TEST_F(OptionsPageTest, MemoryTestIsUnsignedAndEqualPasses) {
  // A 16 GiB variant on exactly 16 GiB: listed disabled (not strictly more),
  // selected as the first option, and confirming it passes.
  OpenAtVersionPage({Variant("专业版", "i7", 16ull << 30)});
  EXPECT_FALSE(wnd_->ModelOptions()[0]->IsEnabled());
  Confirm(0);
  EXPECT_EQ(Page(L"tab_main"), 2);
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(Events(), (std::vector<int>{kEventWindowInit, kEventNextStep}));
}

TEST_F(OptionsPageTest, TooLittleMemoryShowsTheBoxAndKeepsThePage) {
  OpenAtVersionPage({Variant("标准版", "i7", 8589934591)});
  // The machine changed since the check (memory taken by a virtual machine...).
  CGetSystemInfo::FakeMachine smaller;
  smaller.memory = 8589934590;
  CGetSystemInfo::GetMutableInstance().SetFakeMachineForTesting(smaller);
  Confirm(0);
  Confirm(0);  // and again: the page still reacts
  EXPECT_EQ(Page(L"tab_main"), 1);
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[0].caption, L"QIRA环境检测错误");
  EXPECT_EQ(boxes_[0].text, L"内存需要最少 7 GB.");
  EXPECT_EQ(boxes_[0].button0, L"确认");
  EXPECT_EQ(boxes_[0].button1, L"");
}

TEST_F(OptionsPageTest, FailedConfigurationRequestKeepsTheVersionPageUntilItSucceeds) {
  WriteConfig("std", ConfigWithSpace(5));
  WriteConfig("pro", ConfigWithSpace(7));
  OpenAtVersionPage({Variant("标准版", "i7", 1), Variant("专业版", "i7", 1, "pro")});
  // The service answers with an error page, then with a dropped connection.
  devserver::Fault broken;
  broken.status = 500;
  broken.body = "<html>oops</html>";
  broken.remaining = 1;
  server_->SetFault("/config/pro", broken);
  Confirm(1);
  devserver::Fault dropped;
  dropped.drop = true;
  dropped.remaining = 1;
  server_->SetFault("/config/pro", dropped);
  Confirm(1);
  EXPECT_EQ(Page(L"tab_main"), 1);
  ASSERT_EQ(boxes_.size(), 2u);
  for (const Box& box : boxes_) {
    EXPECT_EQ(box.caption, L"提示");
    EXPECT_EQ(box.text, L"获取安装配置失败，请检查网络后重试。");
    EXPECT_EQ(box.button0, L"确认");
  }
  // The first variant's configuration is not silently kept for the second.
  EXPECT_EQ(wnd_->CheckStateForTesting().stAppConfig.space_req, 5u);
  Confirm(1);
  EXPECT_EQ(Page(L"tab_main"), 2);
  EXPECT_EQ(wnd_->CheckStateForTesting().stAppConfig.space_req, 7u);
  EXPECT_EQ(ConfigRequests("pro"), 3);
  EXPECT_EQ(Events(), (std::vector<int>{kEventWindowInit, kEventNextStep, kEventNextStep, kEventNextStep}));
}

TEST_F(OptionsPageTest, DefaultFolderIsOnTheFixedDriveWithTheMostFreeSpace) {
  struct Case {
    const char* what;
    FakeDisks disks;
    std::wstring folder;
  };
  const Case cases[] = {
      {"most free wins", {{{L"C:\\", true, 10}, {L"D:\\", true, 30}, {L"E:\\", true, 20}}}, L"D:\\QIRA"},
      {"tie keeps the first", {{{L"C:\\", true, 10}, {L"D:\\", true, 30}, {L"E:\\", true, 30}}}, L"D:\\QIRA"},
      {"removable and network drives skipped", {{{L"C:\\", true, 10}, {L"F:\\", false, 900}}}, L"C:\\QIRA"},
      {"a failed query counts 0", {{{L"C:\\", true, std::nullopt}, {L"D:\\", true, 1}}}, L"D:\\QIRA"},
      {"no fixed drive: the Windows drive", {{{L"A:\\", false, 5}}, L"W:\\"}, L"W:\\QIRA"},
  };
  for (const Case& c : cases) {
    SetFakeDisksForTesting(c.disks);
    OpenAtVersionPage({Variant("A", "i7", 1)});
    Confirm(0);
    EXPECT_EQ(Text(L"edit_install_path"), c.folder) << c.what;
    wnd_.reset();
  }
}

TEST_F(OptionsPageTest, SpaceLineInstallButtonAndLicence) {
  WriteConfig("std", ConfigWithSpace(1073741824));
  // Free space equal to the need is not enough: red line, panel opened without
  // ticking the box, install refused.
  SetFakeDisksForTesting({{{L"C:\\", true, 1073741824}, {L"D:\\", true, 10ull << 30}}});
  OpenAtVersionPage({Variant("A", "i7", 1)});
  const Rect before = WindowRect();
  Confirm(0);
  EXPECT_EQ(Text(L"edit_install_path"), L"D:\\QIRA");
  EXPECT_EQ(Text(L"lbl_space"), L"所需空间：1.00 GB 可用空间：10.0 GB");
  EXPECT_EQ(SkinUI::ControlCast<CLabelUI>(Find(L"lbl_space"))->GetTextColor(), 0x66000000u);
  EXPECT_TRUE(Enabled(L"btn_go_step2"));
  EXPECT_FALSE(PanelShown());
  EXPECT_EQ(WindowRect(), before);

  // Licence off and on again.
  ClickUntil(L"chk_lic", [&] { return !Enabled(L"btn_go_step2"); });
  ClickUntil(L"chk_lic", [&] { return Enabled(L"btn_go_step2"); });

  // The picker chooses C:\, whose free space only equals the need.
  FolderDialogForTesting().answers.push_back({FolderDialogResult::kChosen, L"C:\\"});
  ClickUntil(L"chk_custom_install", [&] { return PanelShown(); });
  ClickUntil(L"btn_browser", [&] { return Text(L"edit_install_path") == L"C:\\VaroSoft\\QIRA"; });
  EXPECT_EQ(Text(L"lbl_space"), L"所需空间：1.00 GB 可用空间：1.00 GB");
  EXPECT_EQ(SkinUI::ControlCast<CLabelUI>(Find(L"lbl_space"))->GetTextColor(), 0xFFE90505u);
  EXPECT_FALSE(Enabled(L"btn_go_step2"));
  // Folding the panel away and the refresh opening it again, unticked.
  ClickUntil(L"chk_custom_install", [&] { return !PanelShown(); });
  FolderDialogForTesting().answers.push_back({FolderDialogResult::kChosen, L"C:\\Other"});
  wnd_->RunOnUiThread([this] { SkinUI::ControlCast<CRichEditUI>(Find(L"edit_install_path"))->SetText(L"C:\\Other"); });
  ASSERT_TRUE(PumpUntil([&] { return PanelShown(); }));
  EXPECT_FALSE(Selected(L"chk_custom_install"));
  EXPECT_EQ(WindowRect().bottom - WindowRect().top, 698);
}

TEST_F(OptionsPageTest, CustomPanelResizesTheWindowAroundItsCorner) {
  OpenAtVersionPage({Variant("A", "i7", 1)});
  Confirm(0);
  const Rect start = WindowRect();
  EXPECT_EQ(start.right - start.left, 819);
  EXPECT_EQ(start.bottom - start.top, 574);
  ClickUntil(L"chk_custom_install", [&] { return PanelShown(); });
  Rect r = WindowRect();
  EXPECT_EQ((std::vector<int>{r.left, r.top, r.right - r.left, r.bottom - r.top}),
            (std::vector<int>{start.left, start.top, 819, 698}));
  EXPECT_EQ(wnd_->GetManager().GetRoot()->GetBkImage().file, L"img\\inst\\bg_dropdown.png");
  ClickUntil(L"chk_custom_install", [&] { return !PanelShown(); });
  EXPECT_EQ(WindowRect(), start);
  EXPECT_EQ(wnd_->GetManager().GetRoot()->GetBkImage().file, L"img\\common\\bg.png");
  EXPECT_EQ(Events(), (std::vector<int>{kEventWindowInit, kEventNextStep, kEventCustomInstall,
                                        kEventCustomInstall}));
}

TEST_F(OptionsPageTest, FolderPicker) {
  SetFakeDisksForTesting({{{L"C:\\", true, 100ull << 30}, {L"E:\\", true, 1ull << 30}}});
  OpenAtVersionPage({Variant("A", "i7", 1)});
  Confirm(0);
  ClickUntil(L"chk_custom_install", [&] { return PanelShown(); });
  FakeFolderDialog& dialog = FolderDialogForTesting();
  auto pick = [&](FolderDialogResult answer) {
    dialog.answers.push_back(answer);
    const size_t events = Events().size();
    ClickControl(Find(L"btn_browser"));
    ASSERT_TRUE(PumpUntil([&] { return Events().size() > events; }));
    PumpFor(50ms);
    dialog.answers.clear();
  };
  // Started from the current folder, titled, owned by the window.
  pick({FolderDialogResult::kChosen, L"E:\\"});
  ASSERT_EQ(dialog.shown.size(), 1u);
  EXPECT_EQ(dialog.shown[0].title, L"请选择安装目录");
  EXPECT_EQ(dialog.shown[0].owner, hwnd_);
  EXPECT_TRUE(dialog.shown[0].hasStart);
  EXPECT_EQ(dialog.shown[0].fileName, L"QIRA");
  EXPECT_EQ(dialog.shown[0].startFolder, L"C:\\");
  EXPECT_EQ(Text(L"edit_install_path"), L"E:\\VaroSoft\\QIRA");
  EXPECT_EQ(Text(L"lbl_space"), L"所需空间：1.00 GB 可用空间：1.00 GB");

  // E:\VaroSoft does not exist: no dialog at all.
  pick({FolderDialogResult::kChosen, L"E:\\Never"});
  EXPECT_EQ(dialog.shown.size(), 1u);
  EXPECT_EQ(Text(L"edit_install_path"), L"E:\\VaroSoft\\QIRA");

  dialog.existingFolders = {L"E:\\VaroSoft", L"E:\\"};
  pick({FolderDialogResult::kChosen, L"E:\\Apps"});
  EXPECT_EQ(Text(L"edit_install_path"), L"E:\\Apps");
  EXPECT_EQ(dialog.shown.back().startFolder, L"E:\\VaroSoft");
  // Cancelled, and a path of 260 characters: nothing changes.
  pick({FolderDialogResult::kCancelled, L""});
  pick({FolderDialogResult::kChosen, L"E:\\" + std::wstring(257, L'x')});
  EXPECT_EQ(Text(L"edit_install_path"), L"E:\\Apps");
  pick({FolderDialogResult::kChosen, L"E:\\" + std::wstring(256, L'x')});  // 259: taken
  EXPECT_EQ(Text(L"edit_install_path").size(), 259u);
  const std::vector<int> events = Events();
  EXPECT_EQ(std::count(events.begin(), events.end(), kEventBrowse), 6);
}

TEST_F(OptionsPageTest, OptionBitsFollowTheBoxesAndOutliveThePage) {
  OpenAtVersionPage({Variant("A", "i7", 1)});
  Confirm(0);
  EXPECT_EQ(wnd_->InstallOptionBits(), 7u);
  ClickUntil(L"chk_custom_install", [&] { return PanelShown(); });
  ClickUntil(L"chk_startmenu_shortcut", [&] { return !Selected(L"chk_startmenu_shortcut"); });
  EXPECT_EQ(wnd_->InstallOptionBits(), 5u);
  ClickUntil(L"chk_desktop_shortcut", [&] { return !Selected(L"chk_desktop_shortcut"); });
  ClickUntil(L"chk_auto_start", [&] { return !Selected(L"chk_auto_start"); });
  EXPECT_EQ(wnd_->InstallOptionBits(), 0u);
  ClickUntil(L"chk_startmenu_shortcut", [&] { return Selected(L"chk_startmenu_shortcut"); });
  SkinUI::ControlCast<CTabLayoutUI>(Find(L"tab_main"))->SelectPage(3);
  EXPECT_EQ(wnd_->InstallOptionBits(), 2u);
  // Leaving for the progress page folds a ticked panel away, without an event.
  EXPECT_FALSE(PanelShown());
  EXPECT_EQ(Events().back(), kEventCustomInstall);
}

}  // namespace
}  // namespace installer
