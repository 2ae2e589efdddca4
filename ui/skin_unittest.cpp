// The shipped skin package against the framework: every markup file builds
// cleanly, every named control exists with its class, and the pages lay out
// at the sizes the installer relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

#include "common/base/strings.h"
#include "ui/control/animation.h"
#include "ui/control/button.h"
#include "ui/control/container.h"
#include "ui/control/label.h"
#include "ui/control/progress.h"
#include "ui/control/rich_edit.h"
#include "ui/core/accessible_tree.h"
#include "ui/core/accessible_window.h"
#include "ui/markup/markup_builder.h"
#include "ui/package/resource_package.h"
#include "ui/package/zip_archive.h"
#include "ui/testing/skin_test_util.h"

namespace SkinUI {
namespace {

// Reads the whole package at the path QIRA_SKIN_ZIP names into memory. If the file cannot be
// opened, the stream yields no characters and the vector is empty, so callers see an invalid
// archive or a failed registration instead of an exception.
std::vector<uint8_t> ReadSkinZip() {
  std::ifstream in(QIRA_SKIN_ZIP, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Build observer that turns each reported problem into one readable UTF-8 line. Images that are
// found produce nothing, so an empty list means the watched builds and style switches reported no
// problems at all.
class Complaints : public IBuildObserver {
 public:
  // Each override formats its arguments into a sentence naming the file, control or attribute
  // involved, so a failure message points at the offending markup.
  void UnknownElement(const std::wstring& f, const std::wstring& e) override { Add(L"unknown element " + e + L" in " + f); }
  void UnknownAttribute(const std::wstring& c, const std::wstring& n) override { Add(L"unknown attribute " + c + L"." + n); }
  void UndefinedStyle(const std::wstring& n) override { Add(L"undefined style " + n); }
  void MissingInclude(const std::wstring& p) override { Add(L"missing include " + p); }
  void ImageReference(const std::wstring& p, bool found) override {
    if (!found) Add(L"image not in the package: " + p);
  }
  void MalformedValue(const std::wstring& a, const std::wstring& v) override { Add(L"malformed " + a + L"=" + v); }
  // Accumulates across every window opened with this fixture in one test, since Open installs the
  // same observer on each manager.
  std::vector<std::string> list;

 private:
  // Stored as UTF-8 so gtest can print the list directly with PrintToString.
  void Add(const std::wstring& text) { list.push_back(base::WideToUtf8(text)); }
};

// Fixture shared by the layout and DPI tests. gtest builds a fresh instance per test, so every
// test gets its own headless host and an empty complaint list, while the package registration in
// SetUpTestSuite is shared by the whole suite.
class SkinTest : public ::testing::Test {
 protected:
  // Runs once before the suite. Releasing first ensures the bytes read here are what every test
  // resolves against, not a package left registered by an earlier suite.
  static void SetUpTestSuite() {
    ReleaseResourcePackage();
    // A failed ASSERT here only leaves this static function; the message names the package path so
    // a missing or unreadable file is obvious.
    ASSERT_TRUE(RegisterResourcePackage(ReadSkinZip())) << QIRA_SKIN_ZIP;
  }
  // Opens a window file on the headless host, watching its build.
  void Open(testing::TestWindow& wnd) {
    // Set before CreateOn because the markup is parsed during creation; an observer installed
    // afterwards would miss every build report.
    wnd.GetManager().SetBuildObserver(&complaints);
    ASSERT_TRUE(wnd.CreateOn(host));
    // A null root means the build failed outright, and the window's build error is printed with
    // the failure.
    ASSERT_TRUE(wnd.GetManager().GetRoot()) << wnd.GetBuildError();
    // Forces a full layout so GetPos returns real rectangles before any test reads positions.
    wnd.GetManager().UpdateLayout(true);
  }
  // Finds a control by name and records a failure carrying the name if it is absent. The
  // static_cast does no class check, so T must match the class the markup gives the control, which
  // NamedControlsExistWithTheirClasses verifies.
  template <typename T = CControlUI>
  T* Get(testing::TestWindow& wnd, std::wstring_view name) {
    CControlUI* c = wnd.Find(name);
    EXPECT_TRUE(c) << base::WideToUtf8(name);
    return static_cast<T*>(c);
  }
  // Position in the manager's logical coordinates, as laid out by the most recent UpdateLayout.
  Rect Pos(testing::TestWindow& wnd, std::wstring_view name) { return Get(wnd, name)->GetPos(); }

  // One headless host per test, built with the virtual clock kind; every window in the test is
  // created on it.
  HeadlessHost host{HeadlessHost::Clock::kVirtual};
  Complaints complaints;
};

// Checks the raw archive, then resolution through the registered package.
TEST_F(SkinTest, PackageHas88DeflatedEntries) {
  ZipArchive zip(ReadSkinZip());
  ASSERT_TRUE(zip.IsValid());
  EXPECT_EQ(zip.Entries().size(), 88u);  // 50 files and the 2x images
  for (const auto& e : zip.Entries()) {
    // Method 8 is deflate in the ZIP format, so every entry must be stored compressed.
    EXPECT_EQ(e.method, 8) << e.name;
    // Read takes an index, derived here from the entry's offset within the contiguous Entries()
    // array; each entry must decompress successfully.
    EXPECT_TRUE(zip.Read(static_cast<size_t>(&e - zip.Entries().data()))) << e.name;
  }
  // Lookups use both forward slashes and backslashes, and both "xml" and "Xml" as the first
  // folder, so the package lookup must accept all of these spellings.
  EXPECT_TRUE(ReadResourceFile(L"xml/common/font.xml"));
  EXPECT_TRUE(ReadResourceFile(L"Xml\\inst\\wnd.xml"));
  EXPECT_TRUE(ReadResourceFile(L"img\\common\\bg.png"));
  EXPECT_TRUE(ReadResourceFile(L"img2x\\common\\bg.png"));
}

// Collects complaints from both windows, every panel file, and every run-time style switch, then
// expects none.
TEST_F(SkinTest, EveryShippedMarkupFileBuildsCleanly) {
  testing::TestWindow wnd(L"Xml\\inst\\wnd.xml");
  Open(wnd);
  testing::TestWindow box(L"xml\\msgbox.xml");
  Open(box);
  // Every page again, and the panel the window does not include, in the
  // installer window's tables (they use its fonts and shared styles).
  SkinManager& pm = wnd.GetManager();
  // Panels are built into this detached container, attached to the installer window's manager, so
  // their fonts and shared styles resolve from that window's tables, just as when the window
  // includes them.
  auto scratch = std::make_unique<CVerticalLayoutUI>();
  scratch->SetManager(&pm, nullptr, false);
  ZipArchive zip(ReadSkinZip());
  for (const auto& e : zip.Entries()) {
    // rfind with position 0 is a prefix test: only entries under xml/inst/panel/ are built. Entry
    // names use forward slashes, and they are converted to wide strings for the builder.
    if (e.name.rfind("xml/inst/panel/", 0) != 0) continue;
    CMarkupBuilder builder;
    // A fresh builder per file, so GetLastErrorMessage always refers to the file just built.
    EXPECT_TRUE(builder.Build(base::Utf8ToWide(e.name), pm, scratch.get())) << e.name << builder.GetLastErrorMessage();
  }
  // The styles the program switches at run time, on the controls it switches.
  struct Switch {
    const wchar_t* control;
    const wchar_t* style;
  } switches[] = {
      {L"lbl_dl_stat", L"lbl_dl_stat_err"},   {L"lbl_dl_stat", L"lbl_dl_stat"},
      {L"lbl_inst_stat", L"lbl_inst_stat_err"}, {L"lbl_inst_stat", L"lbl_inst_stat"},
      {L"lbl_space", L"lbl_space_err"},        {L"lbl_space", L"lbl_space"},
  };
  // Applying each style makes any undefined style or malformed attribute in it report through the
  // observer. Each control gets its error style and then its normal style, so both are checked.
  for (const Switch& s : switches) Get(wnd, s.control)->SetAttribute(L"style", s.style);
  // The root switches to the dropdown background and back, checking both root styles.
  pm.GetRoot()->SetAttribute(L"style", L"bg_dropdown");
  pm.GetRoot()->SetAttribute(L"style", L"bg");
  // A standalone option that exists only to apply opt_model, since no shipped markup creates one.
  auto option = std::make_unique<COptionUI>();
  option->SetManager(&pm, nullptr, false);
  option->SetAttribute(L"style", L"opt_model");
  // The default-button style belongs to the message box, so it is applied to a button there.
  Get(box, L"btn0")->SetAttribute(L"style", L"btn_msgbox_def");
  // Prints every collected line when the list is not empty.
  EXPECT_TRUE(complaints.list.empty()) << ::testing::PrintToString(complaints.list);
}

// Names the code looks up, with the class string each must report.
TEST_F(SkinTest, NamedControlsExistWithTheirClasses) {
  testing::TestWindow wnd(L"Xml\\inst\\wnd.xml");
  Open(wnd);
  const std::pair<const wchar_t*, const wchar_t*> table[] = {
      {L"btn_min", L"ButtonUI"}, {L"btn_close", L"ButtonUI"}, {L"tab_main", L"TabLayoutUI"},
      {L"seq_introduce_check", L"FadeSequenceUI"}, {L"tab_check_bottom", L"TabLayoutUI"},
      {L"btn_recheck", L"ButtonUI"}, {L"btn_recheck2", L"ButtonUI"}, {L"btn_contact", L"ButtonUI"},
      {L"vl_models", L"VerticalLayoutUI"}, {L"lbl_models_title", L"LabelUI"},
      {L"seq_introduce0", L"FadeSequenceUI"}, {L"btn_go_step1", L"ButtonUI"},
      {L"seq_introduce1", L"FadeSequenceUI"}, {L"chk_lic", L"CheckBoxUI"}, {L"txt_lic", L"TextUI"},
      {L"btn_go_step2", L"ButtonUI"}, {L"chk_custom_install", L"CheckBoxUI"},
      {L"vl_custom_install", L"VerticalLayoutUI"}, {L"edit_install_path", L"RichEditUI"},
      {L"btn_browser", L"ButtonUI"}, {L"lbl_space", L"LabelUI"}, {L"chk_desktop_shortcut", L"CheckBoxUI"},
      {L"chk_startmenu_shortcut", L"CheckBoxUI"}, {L"chk_auto_start", L"CheckBoxUI"},
      {L"seq_introduce2", L"FadeSequenceUI"}, {L"tab_bottom", L"TabLayoutUI"}, {L"lbl_dl_stat", L"LabelUI"},
      {L"lbl_dl_precent", L"LabelUI"}, {L"prog_download", L"ProgressUI"}, {L"lbl_dl_speed", L"LabelUI"},
      {L"lbl_dl_size", L"LabelUI"}, {L"tab_dl_op", L"TabLayoutUI"}, {L"btn_dl_pause", L"ButtonUI"},
      {L"btn_dl_resume", L"ButtonUI"}, {L"btn_dl_re-download", L"ButtonUI"}, {L"lbl_inst_stat", L"LabelUI"},
      {L"lbl_inst_precent", L"LabelUI"}, {L"seq_inst", L"SequenceUI"}, {L"btn_launch", L"ButtonUI"},
  };
  // ASSERT stops at the first missing name, because the class check would otherwise dereference
  // null.
  for (const auto& [name, cls] : table) {
    CControlUI* c = wnd.Find(name);
    ASSERT_TRUE(c) << base::WideToUtf8(name);
    EXPECT_EQ(c->GetClass(), cls) << base::WideToUtf8(name);
  }
  const std::pair<const wchar_t*, const wchar_t*> texts[] = {
      {L"lbl_models_title", L"请选择您需要安装的版本："}, {L"btn_go_step1", L"确认，下一步"},
      {L"txt_lic", L"我已仔细阅读并同意{a}《许可协议》{/a}"}, {L"btn_go_step2", L"立即安装"},
      {L"chk_custom_install", L"自定义安装"}, {L"btn_browser", L"浏览"}, {L"lbl_space", L"所需空间：10MB"},
      {L"chk_desktop_shortcut", L"创建桌面快捷方式"}, {L"chk_startmenu_shortcut", L"创建开始菜单快捷方式"},
      {L"chk_auto_start", L"创建开机启动项"}, {L"btn_contact", L"联系我们"}, {L"lbl_dl_precent", L"1%"},
      {L"btn_dl_pause", L"暂停"}, {L"btn_dl_resume", L"继续"}, {L"btn_dl_re-download", L"重新下载"},
      {L"btn_launch", L"立即体验"}, {L"lbl_dl_stat", L"下载中..."}, {L"lbl_inst_stat", L"安装中..."},
  };
  // Texts are compared verbatim, including inline markup such as the {a}…{/a} tags in txt_lic.
  for (const auto& [name, text] : texts) EXPECT_EQ(Get(wnd, name)->GetText(), text) << base::WideToUtf8(name);
  // Initial states: licence accepted, custom install off, all three shortcut options on, custom
  // panel hidden, install path read-only, licence text clickable.
  EXPECT_TRUE(Get<CCheckBoxUI>(wnd, L"chk_lic")->IsSelected());
  EXPECT_FALSE(Get<CCheckBoxUI>(wnd, L"chk_custom_install")->IsSelected());
  for (auto name : {L"chk_desktop_shortcut", L"chk_startmenu_shortcut", L"chk_auto_start"}) {
    EXPECT_TRUE(Get<CCheckBoxUI>(wnd, name)->IsSelected()) << base::WideToUtf8(name);
  }
  EXPECT_FALSE(Get(wnd, L"vl_custom_install")->IsVisible());
  EXPECT_TRUE(Get<CRichEditUI>(wnd, L"edit_install_path")->IsReadOnly());
  EXPECT_TRUE(Get(wnd, L"txt_lic")->IsMouseEnabled());
}

// Checks the font table, the animated pictures, the image strips, and the style switches of the
// installer window.
TEST_F(SkinTest, FontsAndStylesOfTheInstallerWindow) {
  testing::TestWindow wnd(L"Xml\\inst\\wnd.xml");
  Open(wnd);
  SkinManager& pm = wnd.GetManager();
  // The ASSERT guards the loop below, which indexes fonts 0 to 11.
  ASSERT_EQ(pm.GetFontCount(), 12);
  EXPECT_EQ(pm.GetDefaultFontIndex(), 0);
  // Expected sizes in font-index order; for example, font 7 is 30 and font 9 is 13.
  const int sizes[] = {12, 22, 16, 14, 20, 14, 16, 30, 15, 13, 22, 15};
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(pm.GetFontSpec(i).face, L"Microsoft YaHei") << i;
    EXPECT_EQ(pm.GetFontSpec(i).size, sizes[i]) << i;
  }
  // Indexes 5, 7, 10 and 11 are expected to be bold (weight 700), and index 6 underlined.
  for (int bold : {5, 7, 10, 11}) EXPECT_EQ(pm.GetFontSpec(bold).weight, 700) << bold;
  EXPECT_TRUE(pm.GetFontSpec(6).underline);

  auto* seq = Get<CFadeSequenceUI>(wnd, L"seq_introduce_check");
  EXPECT_EQ(seq->GetFixedWidth(), 767);
  EXPECT_EQ(seq->GetFixedHeight(), 398);
  // The picture's container is padded 16 on the left and right and 12 on top; together with the
  // fixed 767 width, this is what places it inside the 819-wide window.
  EXPECT_EQ(seq->GetParent()->GetPadding(), (Rect{16, 12, 16, 0}));
  EXPECT_EQ(seq->GetFrameCount(), 5);
  EXPECT_EQ(seq->GetPeriod(), 3000);
  EXPECT_EQ(seq->GetBkImage().file, L"img\\inst\\seq_introduce.png");
  for (auto name : {L"seq_introduce1", L"seq_introduce2"}) {
    auto* s = Get<CFadeSequenceUI>(wnd, name);
    EXPECT_EQ(s->GetFrameCount(), 5);
    EXPECT_EQ(s->GetFixedWidth(), 767);
  }
  auto* mini = Get<CFadeSequenceUI>(wnd, L"seq_introduce0");
  EXPECT_EQ(mini->GetFrameCount(), 4);
  EXPECT_EQ(mini->GetPeriod(), 3000);
  // seq_inst is a plain SequenceUI, not a fade sequence, with many short frames.
  auto* inst = Get<CSequenceUI>(wnd, L"seq_inst");
  EXPECT_EQ(inst->GetFrameCount(), 48);
  EXPECT_EQ(inst->GetPeriod(), 40);
  EXPECT_EQ(inst->GetBkColor(), 0xFFE90505u);

  // "chk_custom_install": 112 pixels, 8 states of 14 in the listed order.
  const wchar_t* states[] = {L"normal", L"hot", L"pushed", L"disabled",
                             L"selected", L"selectedhot", L"selectedpushed", L"selecteddisabled"};
  const StatusImages& images = Get(wnd, L"chk_custom_install")->GetStatusImages();
  for (int i = 0; i < 8; ++i) {
    ASSERT_TRUE(images.count(states[i])) << base::WideToUtf8(states[i]);
    // State i takes the 14-pixel square starting at x = 14·i; for example, "selected" (i = 4)
    // takes {56, 0, 70, 14}, and the last state ends at 112.
    EXPECT_EQ(images.at(states[i]).source, (Rect{14 * i, 0, 14 * i + 14, 14})) << base::WideToUtf8(states[i]);
  }

  auto* space = Get<CLabelUI>(wnd, L"lbl_space");
  EXPECT_EQ(space->GetTextColor(), 0x66000000u);
  // Switching style replaces the text colour; for the two status labels below, it also replaces
  // the text.
  space->SetAttribute(L"style", L"lbl_space_err");
  EXPECT_EQ(space->GetTextColor(), 0xFFE90505u);
  auto* stat = Get<CLabelUI>(wnd, L"lbl_dl_stat");
  stat->SetAttribute(L"style", L"lbl_dl_stat_err");
  EXPECT_EQ(stat->GetText(), L"下载失败");
  EXPECT_EQ(stat->GetTextColor(), 0xFFE90505u);
  auto* inststat = Get<CLabelUI>(wnd, L"lbl_inst_stat");
  inststat->SetAttribute(L"style", L"lbl_inst_stat_err");
  EXPECT_EQ(inststat->GetText(), L"安装失败");
  EXPECT_EQ(inststat->GetTextColor(), 0xFFE90505u);

  auto option = std::make_unique<COptionUI>();
  // AddChild gives the option a parent and manager, so the style can resolve; the returned pointer
  // refers to the option now owned by the container.
  COptionUI* opt = static_cast<CContainerUI*>(Get(wnd, L"vl_models"))->AddChild(std::move(option));
  opt->SetAttribute(L"style", L"opt_model");
  // The style puts the option in the opt_model group, so options built at run time share one
  // selection.
  EXPECT_EQ(opt->GetGroup(), L"opt_model");
  EXPECT_EQ(opt->GetFixedWidth(), 318);
  EXPECT_TRUE(opt->IsAutoHeight());
  EXPECT_TRUE(opt->IsMultiLine());
  EXPECT_TRUE(opt->IsShowHtml());
  EXPECT_EQ(opt->GetStatusImages().size(), 4u);
  EXPECT_EQ(static_cast<CContainerUI*>(Get(wnd, L"vl_models"))->GetChildPadding(), 24);
}

// The client area is 819×574, and the manager's maxInfo gives the 819×698 maximum used when the
// custom panel opens.
TEST_F(SkinTest, PagesLayOutInsideTheWindowAtTheirSizes) {
  testing::TestWindow wnd(L"Xml\\inst\\wnd.xml");
  Open(wnd);
  const Rect client = host.GetClientRect(wnd.GetHWND());
  EXPECT_EQ(client, (Rect{0, 0, 819, 574}));
  EXPECT_EQ(wnd.GetManager().Attributes().maxInfo, (Size{819, 698}));
  auto* tab = Get<CTabLayoutUI>(wnd, L"tab_main");
  // Page counts bound the SelectPage loops below.
  ASSERT_EQ(tab->GetCount(), 4);
  EXPECT_EQ(Get<CTabLayoutUI>(wnd, L"tab_check_bottom")->GetCount(), 3);
  EXPECT_EQ(Get<CTabLayoutUI>(wnd, L"tab_bottom")->GetCount(), 3);
  EXPECT_EQ(Get<CTabLayoutUI>(wnd, L"tab_dl_op")->GetCount(), 3);

  // Every visible named control of every page and panel lies inside the window.
  auto checkInside = [&](const std::string& where) {
    wnd.GetManager().UpdateLayout(true);
    std::function<void(CControlUI*)> walk = [&](CControlUI* c) {
      if (!c->IsVisible()) return;
      if (!c->GetName().empty()) {
        const Rect& r = c->GetPos();
        EXPECT_FALSE(r.IsEmpty()) << where << " " << base::WideToUtf8(c->GetName());
        EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= client.right && r.bottom <= client.bottom)
            << where << " " << base::WideToUtf8(c->GetName()) << " " << r.left << "," << r.top << "," << r.right
            << "," << r.bottom;
      }
      // Recursion through a std::function, because a lambda cannot name itself.
      for (int i = 0; i < c->GetChildCount(); ++i) walk(c->GetChildAt(i));
    };
    walk(wnd.GetManager().GetRoot());
  };
  for (int page = 0; page < 4; ++page) {
    tab->SelectPage(page);
    checkInside("page " + std::to_string(page));
  }
  // tab_check_bottom is on page 0, so that page must be showing for its panels to be visible to
  // the walk.
  tab->SelectPage(0);
  for (int panel = 0; panel < 3; ++panel) {
    Get<CTabLayoutUI>(wnd, L"tab_check_bottom")->SelectPage(panel);
    checkInside("check panel " + std::to_string(panel));
  }
  // tab_bottom and tab_dl_op are on page 3; each of the three download buttons is checked under
  // each progress panel.
  tab->SelectPage(3);
  for (int panel = 0; panel < 3; ++panel) {
    Get<CTabLayoutUI>(wnd, L"tab_bottom")->SelectPage(panel);
    checkInside("progress panel " + std::to_string(panel));
    for (int op = 0; op < 3; ++op) {
      Get<CTabLayoutUI>(wnd, L"tab_dl_op")->SelectPage(op);
      checkInside("download button " + std::to_string(op));
    }
  }

  // The sizes the pages give.
  tab->SelectPage(0);
  wnd.GetManager().UpdateLayout(true);
  EXPECT_EQ(Pos(wnd, L"seq_introduce_check").Width(), 767);
  EXPECT_EQ(Pos(wnd, L"seq_introduce_check").Height(), 398);
  EXPECT_EQ(Pos(wnd, L"btn_close").Width(), 24);
  EXPECT_EQ(Pos(wnd, L"btn_close").Height(), 24);
  tab->SelectPage(1);
  EXPECT_EQ(Pos(wnd, L"seq_introduce0").Width(), 330);
  EXPECT_EQ(Pos(wnd, L"seq_introduce0").Height(), 350);
  EXPECT_EQ(Pos(wnd, L"btn_go_step1").Width(), 152);
  tab->SelectPage(3);
  Get<CTabLayoutUI>(wnd, L"tab_bottom")->SelectPage(0);
  EXPECT_EQ(Pos(wnd, L"prog_download").Height(), 12);
  EXPECT_EQ(Pos(wnd, L"lbl_dl_precent").Width(), 50);
  EXPECT_EQ(Pos(wnd, L"tab_dl_op").Width(), 88);
  EXPECT_EQ(Pos(wnd, L"tab_dl_op").Height(), 30);
  Get<CTabLayoutUI>(wnd, L"tab_bottom")->SelectPage(1);
  EXPECT_EQ(Pos(wnd, L"seq_inst").Width(), 767);
  EXPECT_EQ(Pos(wnd, L"seq_inst").Height(), 12);
  Get<CTabLayoutUI>(wnd, L"tab_bottom")->SelectPage(2);
  EXPECT_EQ(Pos(wnd, L"btn_launch").Width(), 228);
  EXPECT_EQ(Pos(wnd, L"btn_launch").Height(), 62);

  // The custom panel opened: the window at its maximum size with the larger
  // background; everything still fits.
  tab->SelectPage(2);
  // Order: show the panel, grow the client to the maximum height, then switch to the taller
  // background, as the expanded window does.
  Get(wnd, L"vl_custom_install")->SetVisible(true);
  wnd.ResizeClient(819, 698);
  wnd.GetManager().GetRoot()->SetAttribute(L"style", L"bg_dropdown");
  const Rect expanded = host.GetClientRect(wnd.GetHWND());
  EXPECT_EQ(expanded, (Rect{0, 0, 819, 698}));
  wnd.GetManager().UpdateLayout(true);
  EXPECT_LE(Pos(wnd, L"chk_auto_start").bottom, 698);
  // The path field must lie entirely below the checkbox that opens the panel.
  EXPECT_GT(Pos(wnd, L"edit_install_path").top, Pos(wnd, L"chk_custom_install").bottom);
  EXPECT_EQ(Pos(wnd, L"edit_install_path").Width(), 573);
}

// The message box starts with its caption, text and both buttons hidden, and its close button
// disabled; the test then fills it as the exit question.
TEST_F(SkinTest, MessageBoxLayout) {
  testing::TestWindow box(L"xml\\msgbox.xml");
  Open(box);
  EXPECT_EQ(host.GetClientRect(box.GetHWND()), (Rect{0, 0, 333, 203}));
  EXPECT_FALSE(Get(box, L"lbl_caption")->IsVisible());
  EXPECT_FALSE(Get(box, L"lbl_text")->IsVisible());
  EXPECT_FALSE(Get(box, L"btn0")->IsVisible());
  EXPECT_FALSE(Get(box, L"btn1")->IsVisible());
  EXPECT_FALSE(Get(box, L"btn_close")->IsEnabled());
  EXPECT_EQ(Pos(box, L"btn_close").Width(), 24);
  // The exit question's buttons: at least 60 wide, 36 apart, centred.
  Get(box, L"btn0")->SetText(L"确认");
  Get(box, L"btn1")->SetText(L"取消");
  Get(box, L"btn0")->SetVisible(true);
  Get(box, L"btn1")->SetVisible(true);
  Get(box, L"lbl_text")->SetText(L"您确定退出应用安装程序？");
  Get(box, L"lbl_text")->SetVisible(true);
  // Relayout is needed after text and visibility change, before positions are read.
  box.GetManager().UpdateLayout(true);
  const Rect b0 = Pos(box, L"btn0"), b1 = Pos(box, L"btn1");
  EXPECT_GE(b0.Width(), 60);
  EXPECT_EQ(b1.left - b0.right, 36);
  // Integer midpoint of the button pair against 333 / 2 = 166; for example, buttons spanning 100
  // to 233 give a midpoint of 166.
  EXPECT_NEAR((b0.left + b1.right) / 2, 333 / 2, 1);
  EXPECT_FALSE(Pos(box, L"lbl_text").IsEmpty());
}

// The window at 120, 144 and 192 DPI draws exactly what it draws at 96,
// scaled: every rectangle and clip by the edge rule (so what meets at 96
// meets on screen), borders and fonts scaled, every image from its 2x version
// with its corners scaled; and every single-line text that fits at 96 fits
// in its scaled rectangle with the scaled font.
class SkinDpiTest : public SkinTest {
 protected:
  // Flattens every field into one string, so a mismatch shows the whole record in a single
  // comparison.
  static std::string Describe(const DrawRecord& r) {
    const auto rect = [](const Rect& x) {
      return "[" + std::to_string(x.left) + "," + std::to_string(x.top) + "," + std::to_string(x.right) + "," +
             std::to_string(x.bottom) + "]";
    };
    return std::to_string(static_cast<int>(r.kind)) + " rect " + rect(r.rect) + " clip " + rect(r.clip) +
           " colour " + std::to_string(r.color) + " width " + std::to_string(r.width) + " image " +
           base::WideToUtf8(r.image) + " source " + rect(r.source) + " corner " + rect(r.corner) + " destcorner " +
           rect(r.destCorner) + " alpha " + std::to_string(r.alpha) + " stretch " + std::to_string(r.stretch) +
           " text " + base::WideToUtf8(r.text) + " font " + base::WideToUtf8(r.font.face) + " " +
           std::to_string(r.font.size) + " " + std::to_string(r.font.weight) + " format " + std::to_string(r.format);
  }

  using Setup = std::function<void(testing::TestWindow&)>;

  // Draws one window at the given DPI and returns the recorded calls. The DPI is set before the
  // window exists, so it is created at that scale. The device client must equal the logical client
  // scaled; for example, 819 at 144 DPI becomes 1229. Closing and pumping destroys the window
  // before the next call.
  std::vector<DrawRecord> Draw(uint32_t dpi, const wchar_t* file, const Setup& setup) {
    host.SetDpiForTesting(dpi);
    testing::TestWindow wnd(file);
    Open(wnd);
    setup(wnd);
    SkinManager& pm = wnd.GetManager();
    pm.UpdateLayout(true);
    const Rect client = host.GetClientRect(wnd.GetHWND());
    EXPECT_EQ(client, pm.GetScale().ToDevice(pm.GetClientRect()));
    RecordingCanvas canvas({client.Width(), client.Height()});
    pm.PaintTo(canvas, client);
    wnd.Close(0);
    SkinManager::PumpPending(host);
    return canvas.TakeRecords();
  }

  // Records a baseline at 96 DPI, then redraws at each higher DPI. The same number of calls must
  // occur in the same order, and each is compared with its baseline record.
  void ExpectScaled(const std::string& where, const wchar_t* file, const Setup& setup) {
    const std::vector<DrawRecord> base = Draw(96, file, setup);
    ASSERT_FALSE(base.empty()) << where;
    for (uint32_t dpi : {120u, 144u, 192u}) {
      const DpiScale scale(dpi);
      const std::vector<DrawRecord> scaled = Draw(dpi, file, setup);
      ASSERT_EQ(scaled.size(), base.size()) << where << " at " << dpi;
      for (size_t i = 0; i < base.size(); ++i) {
        ExpectRecord(base[i], scaled[i], scale, where + " at " + std::to_string(dpi) + ", call " + std::to_string(i));
      }
    }
  }

  // Builds the record expected at this scale from the 96-DPI record, then compares whole
  // descriptions.
  void ExpectRecord(const DrawRecord& at96, const DrawRecord& got, const DpiScale& scale, const std::string& where) {
    DrawRecord want = at96;
    want.rect = scale.ToDevice(at96.rect);
    want.clip = scale.ToDevice(at96.clip);
    // Line widths scale with Length, while text font sizes use LengthDown; the monitor-move test
    // applies the same rule.
    want.width = scale.Length(at96.width);
    if (at96.kind == DrawRecord::Kind::kText) want.font.size = scale.LengthDown(at96.font.size);
    // Any record naming an image expects the path HighResolutionPath gives.
    if (!at96.image.empty()) want.image = SkinManager::HighResolutionPath(at96.image);
    if (at96.kind == DrawRecord::Kind::kImage) {
      // Below 200 % the 2x images are shrunk to the window's scale once.
      const DpiScale image(std::min(scale.Dpi(), 192u));
      want.source = image.ToDevice(at96.source);
      // Nine-grid corners exist only for stretched images: source corners in image scale,
      // destination corners in window scale.
      want.corner = at96.stretch ? image.LengthsToDevice(at96.corner) : Rect{};
      want.destCorner = at96.stretch ? scale.LengthsToDevice(at96.corner) : Rect{};
      // Scaled images are always expected as stretched draws, even when drawn at natural size at
      // 96.
      want.stretch = true;
      // For example, a 14×14 source drawn unstretched into {10, 10, 40, 30} covers {10, 10, 24,
      // 24}, and that part, scaled, is the expected destination.
      if (!at96.stretch) {
        // Drawn at its natural size: the part of the destination it covers.
        const Size natural{at96.source.Width(), at96.source.Height()};
        want.rect = scale.ToDevice(Rect{at96.rect.left, at96.rect.top,
                                        at96.rect.left + std::min(natural.cx, at96.rect.Width()),
                                        at96.rect.top + std::min(natural.cy, at96.rect.Height())});
      }
    }
    EXPECT_EQ(Describe(got), Describe(want)) << where;
    // Only clipped single-line text is checked for fit. It is measured with the renderer's real
    // fonts, and required to fit only when it already fitted its rectangle at 96.
    if (at96.kind == DrawRecord::Kind::kText && (at96.format & kTextSingleLine) && !(at96.format & kTextNoClip)) {
      const Size need96 = host.Renderer().MeasureText(at96.text, *host.Renderer().CreateFont(at96.font), 0,
                                                      at96.format);
      const Size need = host.Renderer().MeasureText(got.text, *host.Renderer().CreateFont(got.font), 0, got.format);
      if (need96.cx <= at96.rect.Width()) {
        EXPECT_LE(need.cx, got.rect.Width()) << where << ": \"" << base::WideToUtf8(got.text) << "\" does not fit";
      }
    }
  }

  // The pairs are captured by value, so the setup outlives the caller's list. Tabs are switched in
  // list order, so an outer tab comes before the inner one it shows.
  static Setup Pages(std::vector<std::pair<const wchar_t*, int>> pages) {
    return [pages](testing::TestWindow& wnd) {
      for (const auto& [tab, page] : pages) ControlCast<CTabLayoutUI>(wnd.Find(tab))->SelectPage(page);
    };
  }
};

TEST_F(SkinDpiTest, EveryPageIsTheSamePictureScaled) {
  const wchar_t* kWnd = L"Xml\\inst\\wnd.xml";
  for (int panel = 0; panel < 3; ++panel) {
    ExpectScaled("check panel " + std::to_string(panel), kWnd, Pages({{L"tab_main", 0}, {L"tab_check_bottom", panel}}));
  }
  ExpectScaled("version page", kWnd, Pages({{L"tab_main", 1}}));
  ExpectScaled("options page", kWnd, Pages({{L"tab_main", 2}}));
  ExpectScaled("options page, custom panel open", kWnd, [](testing::TestWindow& wnd) {
    ControlCast<CTabLayoutUI>(wnd.Find(L"tab_main"))->SelectPage(2);
    wnd.Find(L"vl_custom_install")->SetVisible(true);
    // The logical maximum is converted to device pixels, so the resize gives the same 819×698
    // logical client at every DPI, as the expectation below requires.
    const Size grown = wnd.GetManager().GetScale().ToDevice(wnd.GetManager().Attributes().maxInfo);
    wnd.ResizeClient(grown.cx, grown.cy);
    wnd.GetManager().GetRoot()->SetAttribute(L"style", L"bg_dropdown");
    EXPECT_EQ(wnd.GetManager().GetClientRect(), (Rect{0, 0, 819, 698}));
  });
  for (int panel = 0; panel < 3; ++panel) {
    ExpectScaled("progress panel " + std::to_string(panel), kWnd, Pages({{L"tab_main", 3}, {L"tab_bottom", panel}}));
  }
  // The message box filled as the exit question, so its text and both buttons are drawn.
  ExpectScaled("exit question", L"xml\\msgbox.xml", [](testing::TestWindow& box) {
    for (const wchar_t* name : {L"lbl_text", L"btn0", L"btn1"}) box.Find(name)->SetVisible(true);
    box.Find(L"lbl_text")->SetText(L"您确定退出应用安装程序？");
    box.Find(L"btn0")->SetText(L"确认");
    box.Find(L"btn1")->SetText(L"取消");
  });
}

// At 192 DPI the window is twice the size on screen, and a click at the
// scaled centre of a control reaches that control.
TEST_F(SkinDpiTest, ClicksAtScaledPositionsHitTheSameControls) {
  // Set before creation; at 192 DPI every length doubles, so 819×574 becomes 1638×1148. The window
  // rectangle is expected to equal that client size.
  host.SetDpiForTesting(192);
  testing::TestWindow wnd(L"Xml\\inst\\wnd.xml");
  Open(wnd);
  const Rect window = host.GetWindowRect(wnd.GetHWND());
  EXPECT_EQ(window.Width(), 1638);
  EXPECT_EQ(window.Height(), 1148);
  ControlCast<CTabLayoutUI>(wnd.Find(L"tab_main"))->SelectPage(2);
  wnd.GetManager().UpdateLayout(true);
  for (const wchar_t* name : {L"chk_custom_install", L"chk_lic", L"btn_go_step2", L"btn_close"}) {
    // Cleared per control, so only this click's notifications count. Checkboxes report
    // selectchanged and buttons report click; either one from the named control passes.
    wnd.seen.clear();
    host.PostClick(wnd.GetHWND(), wnd.CentreOf(name));
    SkinManager::PumpPending(host);
    const bool clicked = std::any_of(wnd.seen.begin(), wnd.seen.end(), [&](const auto& seen) {
      return seen.sender == name && (seen.type == L"click" || seen.type == L"selectchanged");
    });
    EXPECT_TRUE(clicked) << base::WideToUtf8(name);
  }
  // A screen reader is told where the controls are on screen.
  AccessibleWindow reader(wnd.GetManager(), AccRole::kClient, L"");
  // The reader's items must match the accessible tree one for one, but in device pixels: each
  // logical rectangle is doubled at 192.
  const std::vector<AccessibleItem> told = reader.Items();
  const std::vector<AccessibleItem> tree = BuildAccessibleItems(wnd.GetManager(), false);
  ASSERT_EQ(told.size(), tree.size());
  ASSERT_FALSE(told.empty());
  for (size_t i = 0; i < told.size(); ++i) EXPECT_EQ(told[i].rect, DpiScale(192).ToDevice(tree[i].rect));
  EXPECT_EQ(reader.ClientRect(), (Rect{0, 0, 1638, 1148}));
  // Disconnected before the window goes away with the test.
  reader.Disconnect();

  // The caption band in scaled pixels starts a move; a control in it does not.
  const int32_t before = host.MoveStarts(wnd.GetHWND());
  // Device point (819, 20) maps to logical (409, 10), which lies in the caption band away from the
  // buttons; exactly one move must start.
  host.PostLButtonDown(wnd.GetHWND(), {1638 / 2, 20});
  SkinManager::PumpPending(host);
  EXPECT_EQ(host.MoveStarts(wnd.GetHWND()), before + 1);
}

// Moving to a monitor of another DPI: the window takes the suggested size,
// keeps its page, its focus and its running picture, and draws with the new
// scale's fonts and images.
TEST_F(SkinDpiTest, MovingToAnotherMonitorRescalesAndKeepsTheState) {
  // Created at the host's starting DPI, whose client the final check expects to be 819×574.
  testing::TestWindow wnd(L"Xml\\inst\\wnd.xml");
  Open(wnd);
  SkinManager& pm = wnd.GetManager();
  ControlCast<CTabLayoutUI>(wnd.Find(L"tab_main"))->SelectPage(1);
  CControlUI* option = wnd.Find(L"btn_go_step1");
  ASSERT_NE(option, nullptr);
  // Focus, the current page, and the running frame timer are set before the move, so each can be
  // checked after it.
  pm.SetKeyboardFocus(option);
  auto* picture = ControlCast<CSequenceUI>(wnd.Find(L"seq_introduce0"));
  ASSERT_NE(picture, nullptr);
  picture->Start();
  ASSERT_TRUE(pm.NativeTimerId(picture, CSequenceUI::kFrameTimer));

  // Invalidating the whole window and pumping produces a full frame, whose text records form the
  // baseline.
  host.Invalidate(wnd.GetHWND(), nullptr);
  SkinManager::PumpPending(host);
  const auto texts96 = testing::RecordsOf(host.LastFrame(wnd.GetHWND()), DrawRecord::Kind::kText);
  ASSERT_FALSE(texts96.empty());

  // At 144 the device client becomes 819·1.5 = 1228.5, expected as 1229, and 574·1.5 = 861. The
  // logical client stays 819×574.
  host.ChangeDpiForTesting(wnd.GetHWND(), 144);
  EXPECT_EQ(host.GetClientRect(wnd.GetHWND()), (Rect{0, 0, 1229, 861}));
  EXPECT_EQ(pm.GetClientRect(), (Rect{0, 0, 819, 574}));
  EXPECT_EQ(ControlCast<CTabLayoutUI>(wnd.Find(L"tab_main"))->GetCurrentPage(), 1);
  EXPECT_EQ(pm.GetFocus(), option);
  EXPECT_TRUE(pm.KeyboardCues());
  EXPECT_TRUE(pm.NativeTimerId(picture, CSequenceUI::kFrameTimer));
  host.Invalidate(wnd.GetHWND(), nullptr);
  SkinManager::PumpPending(host);
  const auto images = testing::RecordsOf(host.LastFrame(wnd.GetHWND()), DrawRecord::Kind::kImage);
  ASSERT_FALSE(images.empty());
  // Every image in the new frame must come from the img2x folder.
  for (const DrawRecord& image : images) EXPECT_EQ(image.image.rfind(L"img2x\\", 0), 0u) << base::WideToUtf8(image.image);
  const auto texts = testing::RecordsOf(host.LastFrame(wnd.GetHWND()), DrawRecord::Kind::kText);
  ASSERT_EQ(texts.size(), texts96.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    // The same text calls in the same order, each font scaled from its 96 size with LengthDown.
    EXPECT_EQ(texts[i].font.size, DpiScale(144).LengthDown(texts96[i].font.size)) << base::WideToUtf8(texts[i].text);
  }

  // Moving back to 96 DPI restores the original device size and keeps focus.
  host.ChangeDpiForTesting(wnd.GetHWND(), 96);
  EXPECT_EQ(host.GetClientRect(wnd.GetHWND()), (Rect{0, 0, 819, 574}));
  EXPECT_EQ(pm.GetFocus(), option);
}

}  // namespace
}  // namespace SkinUI
