// The installer window as a screen reader sees it, on the headless host with
// the shipped skin: the accessible children of each page (role, name, value,
// state), the default action doing what a click does, the changes a reader
// is told of, and the object made only when a reader asks and harmless after
// the window has gone.
#include <algorithm>
#include <map>

#include "common/base/utf.h"
#include "installer/web_inst_wnd_test_fixture.h"
#include "ui/control/button.h"
#include "ui/control/label.h"
#include "ui/core/accessible_window.h"

namespace installer {
namespace {

using Lines = std::vector<std::string>;

// One child as a line: role, "name", =value, (description), state words.
std::string Line(const AccessibleItem& item) {
  // at() throws for a role missing from this table, so a child of an unexpected role fails the
  // test rather than printing a guess.
  static const std::map<AccRole, const char*> kRoles = {
      {AccRole::kPushButton, "button"}, {AccRole::kCheckButton, "check"},   {AccRole::kRadioButton, "radio"},
      {AccRole::kStaticText, "text"},   {AccRole::kText, "edit"},           {AccRole::kProgressBar, "progress"},
      {AccRole::kGraphic, "graphic"},   {AccRole::kLink, "link"},
  };
  std::string line = kRoles.at(item.role) + std::string(" \"") + base::utf::EncodeWideToUtf8(item.name) + "\"";
  if (!item.value.empty()) line += " =" + base::utf::EncodeWideToUtf8(item.value);
  if (!item.description.empty()) line += " (" + base::utf::EncodeWideToUtf8(item.description) + ")";
  // States are appended in this table's order, not the bit order of item.state, so expected lines
  // must read e.g. "checked focused", never "focused checked".
  const std::pair<uint32_t, const char*> kStates[] = {
      {kAccChecked, "checked"},     {kAccUnavailable, "unavailable"}, {kAccFocused, "focused"},
      {kAccReadOnly, "read-only"},  {kAccInvisible, "invisible"},     {kAccLinked, "linked"},
  };
  for (const auto& [bit, word] : kStates) {
    if (item.state & bit) line += std::string(" ") + word;
  }
  return line;
}

class AccessibleWindowTest : public WebInstWndOnOneDiskTest {
 protected:

  // The window's accessible object, asked for as a screen reader asks.
  std::shared_ptr<AccessibleWindow> Accessible() {
    // Sending the get-object message for the client object is what creates the accessible object;
    // until then GetAccessible returns null, as the last test checks.
    Host().Send(hwnd_, kMsgGetObject, 0, kObjIdClient);
    return wnd_->GetAccessible();
  }
  Lines Tree() {
    Lines lines;
    // Each child becomes one line through Line, so trees compare as plain string lists and a
    // mismatch prints readably.
    for (const AccessibleItem& item : Accessible()->Items()) lines.push_back(Line(item));
    return lines;
  }
  // The index of the child named `name`.
  size_t Child(const std::wstring& name) {
    // Items is read anew on each call, so the index matches the tree at this moment. On a miss the
    // test is marked failed and items.size() is returned, one past the end, which DoDefaultAction
    // and Focus reject.
    const auto items = Accessible()->Items();
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i].name == name) return i;
    }
    ADD_FAILURE() << "no child named " << base::utf::EncodeWideToUtf8(name);
    return items.size();
  }
  void OpenAtVersionPage() {
    // Two variants that both fit; the second names the lite config written next, which the version
    // page's next step fetches once.
    WriteRequires({Variant("QIRA 标准版", "cpu", 1), Variant("QIRA 专业版", "cpu", 1, "lite")});
    WriteConfig("lite", kConfig);
    Open();
    ASSERT_TRUE(PumpUntil([&] { return Page(L"tab_main") == 1; }));
  }
  void OpenAtOptionsPage() {
    OpenAtVersionPage();
    Click(L"btn_go_step1");
    ASSERT_TRUE(PumpUntil([&] { return Page(L"tab_main") == 2; }));
    // Laid out now so the rectangles used by later clicks, hit tests and navigation belong to the
    // options page just shown.
    wnd_->GetManager().UpdateLayout();
  }
};

// Every tree starts with these four children of the title bar.
const char* const kTitleRow[] = {"text \"QIRA\" read-only", "text \"安装向导\" read-only", "button \"最小化\"",
                                 "button \"关闭\""};
// The words over the introduction's first picture, as the pages open.
const char* const kIntroCaptions[] = {"text \"QIRA 桌面 AI 助手\" read-only",
                                      "text \"聪明又贴心的智能伙伴，就在你的桌面\" read-only",
                                      "text \"随时唤起\" read-only", "text \"多轮对话\" read-only",
                                      "text \"中文优化\" read-only"};

// The intro captions sit between the title row and the page's own children on pages that show the
// introduction's picture; the version page tests pass intro=false.
Lines WithTitleRow(const Lines& page, bool intro = false) {
  Lines lines(std::begin(kTitleRow), std::end(kTitleRow));
  if (intro) lines.insert(lines.end(), std::begin(kIntroCaptions), std::end(kIntroCaptions));
  lines.insert(lines.end(), page.begin(), page.end());
  return lines;
}

TEST_F(AccessibleWindowTest, TheCheckPagePanels) {
  // The source cannot be reached, so matching fails and the check page shows panel 1 with its
  // progress at 100%.
  Open("http://127.0.0.1:1");
  ASSERT_TRUE(PumpUntil([&] { return Page(L"tab_check_bottom") == 1; }));
  EXPECT_EQ(Tree(), WithTitleRow({"text \"匹配失败\" read-only", "progress \"匹配进度\" =100% read-only",
                                  "button \"重新匹配\""},
                                 true));
}

TEST_F(AccessibleWindowTest, TheCheckPageWithoutAFittingVariant) {
  // Only an amd variant is offered, so none fits this host and panel 2 says so.
  WriteRequires({Variant("A", "amd", 1)});
  Open();
  ASSERT_TRUE(PumpUntil([&] { return Page(L"tab_check_bottom") == 2; }));
  EXPECT_EQ(Tree(), WithTitleRow({"text \"很抱歉，未找到与当前机器配置的模型软件版本\" read-only",
                                  "button \"联系我们\"", "button \"重新匹配\""},
                                 true));
}

TEST_F(AccessibleWindowTest, TheVersionPageNamesEachVariantByItsTitle) {
  OpenAtVersionPage();
  EXPECT_EQ(Tree(), WithTitleRow({"text \"请选择您需要安装的版本：\" read-only",
                                  "radio \"QIRA 标准版\" (需要内存 0 GB.) checked",
                                  "radio \"QIRA 专业版\" (需要内存 0 GB.)", "text \"智能对话\" read-only",
                                  "text \"自然流畅的多轮交流\" read-only", "button \"确认，下一步\""}));
  // The keyboard's focus is the reader's while the window has the focus.
  Host().SetFocus(hwnd_);
  // Index 6 below is the four title-row children at 0 to 3, the heading at 4 and the first radio
  // at 5, then this second radio.
  wnd_->GetManager().SetKeyboardFocus(wnd_->ModelOptions().at(1));
  EXPECT_EQ(Tree().at(6), "radio \"QIRA 专业版\" (需要内存 0 GB.) focused");
}

TEST_F(AccessibleWindowTest, TheOptionsPageFoldedAndOpen) {
  OpenAtOptionsPage();
  const Lines folded = {"check \"我已仔细阅读并同意许可协议\" checked", "link \"我已仔细阅读并同意《许可协议》\" linked",
                        "button \"立即安装\"", "check \"自定义安装\""};
  EXPECT_EQ(Tree(), WithTitleRow(folded, true));

  Click(L"chk_custom_install");
  // 20 children: the four of the title row, the five intro captions and the eleven of the open
  // page.
  ASSERT_TRUE(PumpUntil([&] { return Tree().size() == 20; }));
  const std::string path = base::utf::EncodeWideToUtf8(Find(L"edit_install_path")->GetText());
  ASSERT_FALSE(path.empty());
  Lines open = {"check \"我已仔细阅读并同意许可协议\" checked", "link \"我已仔细阅读并同意《许可协议》\" linked",
                "button \"立即安装\"", "check \"自定义安装\" checked focused",  // the click's focus
                "text \"安装目录：\" read-only",
                "edit \"安装目录\" =" + path + " read-only", "button \"浏览\"",
                "text \"" + base::utf::EncodeWideToUtf8(Find(L"lbl_space")->GetText()) + "\" read-only",
                "check \"创建桌面快捷方式\" checked", "check \"创建开始菜单快捷方式\" checked",
                "check \"创建开机启动项\" checked"};
  EXPECT_EQ(Tree(), WithTitleRow(open, true));
}

TEST_F(AccessibleWindowTest, TheProgressBarSaysItsPercentage) {
  OpenAtOptionsPage();
  auto* progress = SkinUI::ControlCast<CProgressUI>(Find(L"prog_download"));
  // Set directly, the value is read back by the progress child as a percentage.
  progress->SetValue(42);
  // The page as it shows while downloading, without the download.
  auto* tab = SkinUI::ControlCast<CTabLayoutUI>(Find(L"tab_main"));
  // Showing only page 3 brings up the download panel without starting a download; the children of
  // the hidden pages do not appear in the tree.
  for (int i = 0; i < tab->GetCount(); ++i) tab->GetItemAt(i)->SetVisible(i == 3);
  const Lines tree = Tree();
  EXPECT_NE(std::find(tree.begin(), tree.end(), "progress \"下载进度\" =42% read-only"), tree.end());
  EXPECT_NE(std::find(tree.begin(), tree.end(), "button \"暂停\""), tree.end());
}

// The notifications that reach the window: type and sender.
class Recorder : public INotifyUI {
 public:
  // Only these three types are kept, so any other notification the manager sends does not enter
  // the comparison between a click and the default action.
  void Notify(NotifyMsg& msg) override {
    if (msg.strType == L"click" || msg.strType == L"selectchanged" || msg.strType == L"link")
      seen.emplace_back(msg.strType, msg.pSender);
  }
  // Type and sender of each kept notification, in arrival order.
  std::vector<std::pair<std::wstring, CControlUI*>> seen;
};

TEST_F(AccessibleWindowTest, TheDefaultActionSendsWhatAClickSends) {
  OpenAtOptionsPage();
  Click(L"chk_custom_install");
  ASSERT_TRUE(PumpUntil([&] { return Find(L"edit_install_path")->IsVisibleInTree(); }));
  PumpFor(30ms);
  wnd_->GetManager().UpdateLayout();
  struct Case {
    const wchar_t* control;
    std::wstring child;
  };
  const Case cases[] = {
      {L"chk_desktop_shortcut", L"创建桌面快捷方式"},
      {L"chk_lic", L"我已仔细阅读并同意许可协议"},
      {L"txt_lic", L"我已仔细阅读并同意《许可协议》"},
      {L"chk_custom_install", L"自定义安装"},
  };
  Recorder recorder;
  wnd_->GetManager().AddNotifier(&recorder);
  for (const Case& c : cases) {
    SCOPED_TRACE(base::utf::EncodeWideToUtf8(c.control));
    wnd_->GetManager().UpdateLayout();
    recorder.seen.clear();
    auto* text = SkinUI::ControlCast<CTextUI>(Find(c.control));
    // A text control is clicked at the centre of its first link rectangle, where its link lives;
    // any other control at the centre of its position.
    const Rect r = text ? text->GetLinkRects(0).at(0) : Find(c.control)->GetPos();
    Host().PostClick(hwnd_, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    PumpFor(30ms);
    // What a real click sends becomes the expectation for the default action on the same child.
    const auto clicked = recorder.seen;
    ASSERT_FALSE(clicked.empty());
    recorder.seen.clear();
    ASSERT_TRUE(Accessible()->DoDefaultAction(Child(c.child)));
    EXPECT_TRUE(recorder.seen.empty()) << "done at once, not once the window takes it";
    PumpFor(30ms);
    EXPECT_EQ(recorder.seen, clicked);
  }
  EXPECT_TRUE(PumpUntil([&] {  // the licence, by the click and by the action
    std::lock_guard<std::mutex> g(lock_);
    return opened_.size() == 2;
  }));
  wnd_->GetManager().RemoveNotifier(&recorder);
}

TEST_F(AccessibleWindowTest, TheDefaultActionChoosesAVariantAndGoesOn) {
  OpenAtVersionPage();
  Recorder recorder;
  wnd_->GetManager().AddNotifier(&recorder);
  ASSERT_TRUE(Accessible()->DoDefaultAction(Child(L"QIRA 专业版")));
  PumpFor(30ms);
  COptionUI* first = wnd_->ModelOptions().at(0);
  COptionUI* second = wnd_->ModelOptions().at(1);
  // Choosing the second option sends selectchanged for the first, then for the second, then the
  // click itself, in that order.
  EXPECT_EQ(recorder.seen, (std::vector<std::pair<std::wstring, CControlUI*>>{
                               {L"selectchanged", first}, {L"selectchanged", second}, {L"click", second}}));
  wnd_->GetManager().RemoveNotifier(&recorder);
  ASSERT_TRUE(Accessible()->DoDefaultAction(Child(L"确认，下一步")));
  ASSERT_TRUE(PumpUntil([&] { return Page(L"tab_main") == 2; }));
  // The choice reached the window: the lite config was fetched exactly once.
  EXPECT_EQ(ConfigRequests("lite"), 1);
}

TEST_F(AccessibleWindowTest, WhatCannotActOrTakeTheFocus) {
  OpenAtVersionPage();
  wnd_->ModelOptions().at(1)->SetEnabled(false);
  const auto accessible = Accessible();
  const size_t text = Child(L"请选择您需要安装的版本：");
  const size_t disabled = Child(L"QIRA 专业版");
  // A disabled option still shows in the tree, marked unavailable, but refuses both action and
  // focus, as do static text and an index past the end.
  EXPECT_EQ(Tree().at(disabled), "radio \"QIRA 专业版\" (需要内存 0 GB.) unavailable");
  EXPECT_FALSE(accessible->DoDefaultAction(text));
  EXPECT_FALSE(accessible->DoDefaultAction(disabled));
  EXPECT_FALSE(accessible->DoDefaultAction(accessible->Items().size()));
  EXPECT_FALSE(accessible->Focus(text));
  EXPECT_FALSE(accessible->Focus(disabled));
  // Focusing a button moves the manager's focus to it, turns on keyboard cues and gives the host's
  // focus to the window.
  ASSERT_TRUE(accessible->Focus(Child(L"确认，下一步")));
  EXPECT_EQ(wnd_->GetManager().GetFocus(), Find(L"btn_go_step1"));
  EXPECT_TRUE(wnd_->GetManager().KeyboardCues());
  EXPECT_EQ(Host().GetFocus(), hwnd_);
}

TEST_F(AccessibleWindowTest, HitTestAndNavigationFollowTheLayout) {
  OpenAtVersionPage();
  const auto items = Accessible()->Items();
  const size_t first = Child(L"QIRA 标准版"), second = Child(L"QIRA 专业版"), go = Child(L"确认，下一步");
  const Rect r = items[go].rect;
  EXPECT_EQ(AccessibleHitTest(items, {(r.left + r.right) / 2, (r.top + r.bottom) / 2}), go);
  // One pixel up and left of the button's corner the hit test finds no child.
  EXPECT_EQ(AccessibleHitTest(items, {r.left - 1, r.top - 1}), std::nullopt);
  struct Case {
    std::optional<size_t> from;
    AccNavigation dir;
    std::optional<size_t> to;
  };
  // A nullopt start is the window itself: first and last child work from it but next does not. Up
  // and down follow the vertical order first, second, button, and nothing lies below the button.
  const Case cases[] = {
      {std::nullopt, AccNavigation::kFirstChild, 0},
      {std::nullopt, AccNavigation::kLastChild, items.size() - 1},
      {std::nullopt, AccNavigation::kNext, std::nullopt},
      {first, AccNavigation::kNext, second},
      {second, AccNavigation::kPrevious, first},
      {0, AccNavigation::kPrevious, std::nullopt},
      {items.size() - 1, AccNavigation::kNext, std::nullopt},
      {first, AccNavigation::kDown, second},
      {second, AccNavigation::kUp, first},
      {second, AccNavigation::kDown, go},
      {go, AccNavigation::kDown, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.from ? static_cast<int>(*c.from) : -1) << " dir "
                                    << static_cast<int>(c.dir));
    EXPECT_EQ(AccessibleNavigate(items, c.from, c.dir), c.to);
  }
}

TEST_F(AccessibleWindowTest, ReadersAreToldOfChangesOnceTheyHaveAsked) {
  using Events = std::vector<std::pair<uint32_t, int32_t>>;
  // Child ids in events are index + 1, since 0 stands for the window itself, as the reorder event
  // on the page change shows.
  constexpr uint32_t kReorder = 0x8004, kFocus = 0x8005, kState = 0x800A, kName = 0x800C;
  OpenAtVersionPage();
  Host().SetFocus(hwnd_);
  // since(n) drops the n events already checked, clamped to the list's length so a short list
  // gives an empty result.
  const auto since = [&](size_t from) {
    const Events all = Host().AccessibleEvents(hwnd_);
    return Events(all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end());
  };
  Host().PostKey(hwnd_, kVkTab);
  PumpFor(30ms);
  EXPECT_EQ(Host().AccessibleEvents(hwnd_), Events{});  // nobody asked: nothing is told

  const auto accessible = Accessible();
  const int32_t close = static_cast<int32_t>(Child(L"关闭")) + 1;
  Host().PostKey(hwnd_, kVkTab);
  PumpFor(30ms);
  EXPECT_EQ(since(0), (Events{{kFocus, close}}));

  const int32_t title = static_cast<int32_t>(Child(L"请选择您需要安装的版本：")) + 1;
  // The text is changed and restored, so the child keeps its name and index while the change is
  // still reported.
  Find(L"lbl_models_title")->SetText(L"请选择版本：");
  Find(L"lbl_models_title")->SetText(L"请选择您需要安装的版本：");
  PumpFor(30ms);
  EXPECT_EQ(since(1), (Events{{kName, title}}));  // a burst is told once

  const int32_t first = static_cast<int32_t>(Child(L"QIRA 标准版")) + 1;
  const int32_t second = static_cast<int32_t>(Child(L"QIRA 专业版")) + 1;
  ASSERT_TRUE(accessible->DoDefaultAction(static_cast<size_t>(second - 1)));
  PumpFor(30ms);
  // Picking the second radio changes the state of both, the first losing its check and the second
  // gaining it.
  EXPECT_EQ(since(2), (Events{{kState, first}, {kState, second}}));

  ASSERT_TRUE(accessible->DoDefaultAction(Child(L"确认，下一步")));
  ASSERT_TRUE(PumpUntil([&] { return Page(L"tab_main") == 2; }));
  PumpFor(30ms);
  // 4 skips the focus, name and two state events seen so far.
  const Events pageChange = since(4);
  ASSERT_FALSE(pageChange.empty());
  EXPECT_EQ(pageChange.front(), std::make_pair(kReorder, 0));  // then the children's own changes
  const int32_t install = static_cast<int32_t>(Child(L"立即安装")) + 1;
  EXPECT_NE(std::find(pageChange.begin(), pageChange.end(), std::make_pair(kFocus, install)), pageChange.end());

  wnd_->PostClose(1);
  ASSERT_TRUE(PumpUntil([&] { return Gone(); }));
  // The count after closing is the baseline that the late change below must leave alone.
  const size_t told = Host().AccessibleEvents(hwnd_).size();
  accessible->Changed(nullptr, AccEvent::kReorder);  // a late change of a gone window
  PumpFor(20ms);
  EXPECT_EQ(Host().AccessibleEvents(hwnd_).size(), told);
}

TEST_F(AccessibleWindowTest, MadeOnlyWhenAskedAndHarmlessAfterTheWindow) {
  OpenAtVersionPage();
  // Opening the window alone makes no accessible object.
  EXPECT_EQ(wnd_->GetAccessible(), nullptr);
  Host().Send(hwnd_, kMsgGetObject, 0, -1);  // OBJID_WINDOW: the system's own
  EXPECT_EQ(wnd_->GetAccessible(), nullptr);
  const std::shared_ptr<AccessibleWindow> accessible = Accessible();
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(Accessible(), accessible);  // one object per window
  EXPECT_EQ(accessible->Role(), AccRole::kClient);
  EXPECT_EQ(accessible->Handle(), hwnd_);
  EXPECT_EQ(accessible->ClientRect(), (Rect{0, 0, 819, 574}));
  const size_t go = Child(L"确认，下一步");

  wnd_->PostClose(1);
  ASSERT_TRUE(PumpUntil([&] { return Gone(); }));
  // The test's shared_ptr keeps the object alive past the window; it is then disconnected, reports
  // a null handle, zero state, no children and an empty rectangle, and refuses action and focus on
  // an index that was valid before.
  EXPECT_EQ(wnd_->GetAccessible(), nullptr);
  EXPECT_FALSE(accessible->IsConnected());
  EXPECT_EQ(accessible->Handle(), nullptr);
  EXPECT_EQ(accessible->State(), 0u);
  EXPECT_TRUE(accessible->Items().empty());
  EXPECT_EQ(accessible->ClientRect(), Rect{});
  EXPECT_FALSE(accessible->DoDefaultAction(go));
  EXPECT_FALSE(accessible->Focus(go));
}

}  // namespace
}  // namespace installer
