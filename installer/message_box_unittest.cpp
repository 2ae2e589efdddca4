// The message box on the headless host with the shipped skin: what it shows,
// how each input ends it, and the two ready-made boxes through the default
// host.
#include "installer/message_box.h"

#include <gtest/gtest.h>

#include <functional>

#include "installer/message_box_wnd.h"
#include "ui/core/accessible_window.h"
#include "skin/embedded_skin.h"
#include "ui/control/control.h"
#include "ui/package/resource_package.h"
#include "ui/testing/skin_test_util.h"

namespace installer {
namespace {

using SkinUI::HeadlessHost;
using SkinUI::Point;
using SkinUI::WindowHandle;

// A box whose initialisation also queues the test's input, so the input
// reaches it through its own modal loop.
class ScriptedBox : public CMessageBoxWnd {
 public:
  using Script = std::function<void(ScriptedBox&, HeadlessHost&)>;
  // Attaches the box to the test's headless host before Run creates the window.
  ScriptedBox(const MsgBoxParams& params, HeadlessHost& host, Script script)
      : CMessageBoxWnd(params), host_(host), script_(std::move(script)) {
    SetHost(&host);
  }

  SkinUI::CControlUI* Find(std::wstring_view name) { return m_pm.FindByName(name); }
  // Lays the box out first so GetPos holds real coordinates, and the posted click lands on the
  // control's centre.
  Point CentreOf(std::wstring_view name) {
    m_pm.UpdateLayout();
    const SkinUI::Rect& r = Find(name)->GetPos();
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // What InitWindow left, seen before any input.
  bool shown0 = false, shown1 = false, captionShown = false, textShown = false, closeEnabled = false;
  std::wstring text0, styleFocus;
  bool keyboardCues = false;
  std::vector<SkinUI::WParam> closeCodes;

 protected:
  // Reads the controls right after the base InitWindow, before any input. It then runs the script,
  // whose posted input waits in the queue until the modal loop handles it.
  void InitWindow() override {
    CMessageBoxWnd::InitWindow();
    shown0 = Find(L"btn0")->IsVisible();
    shown1 = Find(L"btn1")->IsVisible();
    captionShown = Find(L"lbl_caption")->IsVisible();
    textShown = Find(L"lbl_text")->IsVisible();
    closeEnabled = Find(L"btn_close")->IsEnabled();
    text0 = Find(L"btn0")->GetText();
    if (m_pm.GetFocus()) styleFocus = m_pm.GetFocus()->GetName();
    keyboardCues = m_pm.KeyboardCues();
    script_(*this, host_);
  }
  // Each close message's code is recorded, so a test can check that the box closed exactly once
  // and how it closed.
  SkinUI::LResult HandleMessage(SkinUI::MsgId msg, SkinUI::WParam w, SkinUI::LParam l) override {
    if (msg == SkinUI::kMsgClose) closeCodes.push_back(w);
    return CMessageBoxWnd::HandleMessage(msg, w, l);
  }

 private:
  HeadlessHost& host_;
  Script script_;
};

class MessageBoxTest : public ::testing::Test {
 protected:
  // Releases whatever package was registered and registers the embedded one, so every test in the
  // suite uses the shipped msgbox skin.
  static void SetUpTestSuite() {
    SkinUI::ReleaseResourcePackage();
    const auto package = skin::EmbeddedPackage();
    ASSERT_TRUE(SkinUI::RegisterResourcePackage({package.data(), package.size()}));
  }
  void SetUp() override {
    host.SetIdleTimeout(2000);  // a box that never ends fails instead of hanging
    // The owner is a test window on the same skin file, created on the virtual-clock host.
    ASSERT_TRUE(owner.CreateOn(host));
  }

  HeadlessHost host{HeadlessHost::Clock::kVirtual};
  SkinUI::testing::TestWindow owner{L"xml\\msgbox.xml"};
};

TEST_F(MessageBoxTest, EndingTableOfTheExitQuestion) {
  using Input = std::function<void(ScriptedBox&, HeadlessHost&)>;
  // Each helper returns a script that posts its input once the box has been initialised.
  auto click = [](const wchar_t* name) -> Input {
    return [name](ScriptedBox& box, HeadlessHost& host) { host.PostClick(box.GetHWND(), box.CentreOf(name)); };
  };
  auto key = [](uint32_t vk) -> Input {
    return [vk](ScriptedBox& box, HeadlessHost& host) { host.PostKey(box.GetHWND(), vk); };
  };
  // The keyboard moves from the default button to the one before it.
  auto back = [](uint32_t vk) -> Input {
    return [vk](ScriptedBox& box, HeadlessHost& host) {
      host.PostShiftKey(box.GetHWND(), SkinUI::kVkTab);
      host.PostKey(box.GetHWND(), vk);
    };
  };
  struct Case {
    const char* what;
    Input input;
    int result;
    SkinUI::WParam closeCode;
  };
  // Each case answers a fresh exit question and expects exactly one close message: code 1 for a
  // button, 2 for the close button or Escape.
  const Case cases[] = {
      {"first button", click(L"btn0"), kMsgBoxButton0, 1},
      {"second button", click(L"btn1"), kMsgBoxButton1, 1},
      {"close button", click(L"btn_close"), kMsgBoxClosed, 2},
      {"Enter takes the default, 取消", key(SkinUI::kVkReturn), kMsgBoxButton1, 1},
      {"Escape with the close button enabled", key(SkinUI::kVkEscape), kMsgBoxClosed, 2},
      {"Shift+Tab to 确认, then Enter", back(SkinUI::kVkReturn), kMsgBoxButton0, 1},
      {"Shift+Tab to 确认, then Space", back(SkinUI::kVkSpace), kMsgBoxButton0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const MsgBoxParams params = ExitQuestionParams(owner.GetHWND());
    ScriptedBox box(params, host, c.input);
    EXPECT_EQ(box.Run(), c.result);
    EXPECT_EQ(box.closeCodes, std::vector<SkinUI::WParam>{c.closeCode});
    EXPECT_TRUE(box.shown0 && box.shown1 && box.captionShown && box.textShown && box.closeEnabled);
    EXPECT_EQ(box.text0, L"确认");
    EXPECT_EQ(box.styleFocus, L"btn1");  // the default button has the focus
    // After Run the box window is gone, and the owner is enabled and focused again.
    EXPECT_FALSE(host.IsWindow(box.GetHWND()));
    EXPECT_TRUE(host.IsWindowEnabled(owner.GetHWND()));
    EXPECT_EQ(host.GetFocus(), owner.GetHWND());
  }
}

// Opened over a window the keyboard is moving through, the box shows its
// focus ring at once; opened after a click, it does not.
TEST_F(MessageBoxTest, TheBoxTakesItsOwnersKeyboardCues) {
  // Both cue states run on the same owner, and Enter answers with the default 取消 each time.
  for (const bool cues : {false, true}) {
    owner.GetManager().SetKeyboardCues(cues);
    const MsgBoxParams params = ExitQuestionParams(owner.GetHWND());  // the box keeps a reference
    ScriptedBox box(params, host,
                    [](ScriptedBox& b, HeadlessHost& h) { h.PostKey(b.GetHWND(), SkinUI::kVkReturn); });
    EXPECT_EQ(box.Run(), kMsgBoxButton1);
    EXPECT_EQ(box.keyboardCues, cues);
  }
}

// The box speaks its owner's language: its texts, its close button's name
// and the memory line formatted in it.
TEST_F(MessageBoxTest, TheBoxSpeaksItsOwnersLanguage) {
  // Installs the English table from the registered package on the owner, so the box picks it up
  // through SkinManager::ForWindow.
  const auto file = SkinUI::ReadResourceFile(L"lang\\en-US.xml");
  ASSERT_TRUE(file);
  std::vector<std::string> problems;
  owner.GetManager().SetTextTable(std::make_shared<const SkinUI::TextTable>(SkinUI::TextTable::Read(
      std::string_view(reinterpret_cast<const char*>(file->data()), file->size()), problems)));
  EXPECT_EQ(problems, std::vector<std::string>{});
  std::vector<std::wstring> texts;
  const MsgBoxParams params = ExitQuestionParams(owner.GetHWND());
  // Texts are read while the box is up, from inside its InitWindow script.
  ScriptedBox box(params, host, [&](ScriptedBox& b, HeadlessHost& h) {
    for (auto name : {L"lbl_caption", L"lbl_text", L"btn0", L"btn1"}) texts.push_back(b.Find(name)->GetText());
    texts.push_back(b.Find(L"btn_close")->GetAccessibleName());
    h.PostKey(b.GetHWND(), SkinUI::kVkReturn);
  });
  EXPECT_EQ(box.Run(), kMsgBoxButton1);
  EXPECT_EQ(texts, (std::vector<std::wstring>{L"Notice", L"Do you want to quit Setup?", L"OK", L"Cancel", L"Close"}));

  std::wstring memoryText;
  // The hook receives the parameters instead of a box being shown, which captures the already
  // formatted text.
  SetMessageBoxHookForTesting([&](const MsgBoxParams& p) {
    memoryText = p.text;
    return kMsgBoxButton0;
  });
  // 16ull << 30 bytes shifts down to 16, which is placed into the translated pattern.
  ShowMemoryError(owner.GetHWND(), 16ull << 30);
  SetMessageBoxHookForTesting(nullptr);
  EXPECT_EQ(memoryText, L"At least 16 GB of memory is needed.");
  // Resets the owner's table so later tests see the skin's own texts.
  owner.GetManager().SetTextTable(nullptr);
}

TEST_F(MessageBoxTest, AReaderReadsTheExitQuestionAsADialogAndAnswersIt) {
  using SkinUI::AccRole;
  const MsgBoxParams params = ExitQuestionParams(owner.GetHWND());
  std::shared_ptr<SkinUI::AccessibleWindow> accessible;
  std::vector<std::pair<AccRole, std::wstring>> children;
  bool acted = false;
  ScriptedBox box(params, host, [&](ScriptedBox& b, HeadlessHost& h) {
    // The kMsgGetObject request is sent before GetAccessible reads the window's accessible object.
    h.Send(b.GetHWND(), SkinUI::kMsgGetObject, 0, SkinUI::kObjIdClient);
    accessible = b.GetAccessible();
    for (const SkinUI::AccessibleItem& item : accessible->Items()) children.emplace_back(item.role, item.name);
    // Item 3 is 确认 in the list checked below, so its default action answers with button 0.
    acted = accessible->DoDefaultAction(3);
  });
  EXPECT_EQ(box.Run(), kMsgBoxButton0);  // the default action of 确认, not the default button 取消
  EXPECT_TRUE(acted);
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->Role(), AccRole::kDialog);
  EXPECT_EQ(accessible->Name(), L"提示");
  EXPECT_EQ(children, (std::vector<std::pair<AccRole, std::wstring>>{{AccRole::kStaticText, L"提示"},
                                                                      {AccRole::kPushButton, L"关闭"},
                                                                      {AccRole::kStaticText, L"您确定退出应用安装程序？"},
                                                                      {AccRole::kPushButton, L"确认"},
                                                                      {AccRole::kPushButton, L"取消"}}));
  // The accessible object reports itself disconnected once the box has closed.
  EXPECT_FALSE(accessible->IsConnected());
}

TEST_F(MessageBoxTest, InputThatDoesNotEndTheBox) {
  // Close button disabled: Escape is not taken and Alt+F4 is swallowed; the
  // box is still there for the click that follows.
  MsgBoxParams params = ExitQuestionParams(owner.GetHWND());
  // With closeEnabled false, Escape is not handled, and neither Alt+F4 nor the click on the
  // disabled close button ends the box. Only the btn0 click closes it, with code 1.
  params.closeEnabled = false;
  ScriptedBox box(params, host, [](ScriptedBox& b, HeadlessHost& h) {
    h.PostKey(b.GetHWND(), SkinUI::kVkEscape);
    h.PostAltF4(b.GetHWND());
    h.PostClick(b.GetHWND(), b.CentreOf(L"btn_close"));  // disabled: no click
    h.PostClick(b.GetHWND(), b.CentreOf(L"btn0"));
  });
  EXPECT_EQ(box.Run(), kMsgBoxButton0);
  EXPECT_FALSE(box.closeEnabled);
  EXPECT_EQ(box.closeCodes, std::vector<SkinUI::WParam>{1});
}

TEST_F(MessageBoxTest, OnlyTheFirstEndingCounts) {
  // Enter and then Escape before the box has gone: the user chose 取消.
  const MsgBoxParams params = ExitQuestionParams(owner.GetHWND());
  ScriptedBox box(params, host, [](ScriptedBox& b, HeadlessHost& h) {
    h.PostKey(b.GetHWND(), SkinUI::kVkReturn);
    h.PostKey(b.GetHWND(), SkinUI::kVkEscape);
    h.PostClick(b.GetHWND(), b.CentreOf(L"btn0"));
  });
  // Enter ends the box with kMsgBoxButton1, and End ignores the Escape and the click that follow.
  EXPECT_EQ(box.Run(), kMsgBoxButton1);
}

TEST_F(MessageBoxTest, OneButtonBox) {
  MsgBoxParams params;
  params.owner = owner.GetHWND();
  params.text = L"只有一个按钮";
  params.button0 = L"确认";
  params.button1 = L"";  // empty counts as none
  params.closeEnabled = true;
  // The default button stays 0, so Enter answers with btn0.
  ScriptedBox box(params, host, [](ScriptedBox& b, HeadlessHost& h) { h.PostKey(b.GetHWND(), SkinUI::kVkReturn); });
  EXPECT_EQ(box.Run(), kMsgBoxButton0);
  EXPECT_TRUE(box.shown0);
  EXPECT_FALSE(box.shown1);
  EXPECT_FALSE(box.captionShown);  // no caption given
  EXPECT_TRUE(box.textShown);
  EXPECT_EQ(box.styleFocus, L"btn0");
}

TEST_F(MessageBoxTest, DefaultNamingAButtonWithoutTextIsHarmless) {
  MsgBoxParams params;
  params.owner = owner.GetHWND();
  params.button0 = L"确认";
  params.defaultButton = 1;  // no second button
  ScriptedBox box(params, host, [](ScriptedBox& b, HeadlessHost& h) {
    h.PostKey(b.GetHWND(), SkinUI::kVkReturn);  // no default: not taken
    h.PostClick(b.GetHWND(), b.CentreOf(L"btn0"));
  });
  // Enter finds no default and is not handled, so the click on btn0 gives the answer. InitWindow
  // gave the focus to no control.
  EXPECT_EQ(box.Run(), kMsgBoxButton0);
  EXPECT_TRUE(box.styleFocus.empty());
}

// The ready-made boxes run on the process default host. The owner's timer
// fires inside the box's modal loop, after the box has painted: it looks at
// the box (the focused window) and answers it.
class Answering : public SkinUI::testing::TestWindow {
 public:
  Answering(HeadlessHost& host, uint32_t vk) : TestWindow(L"xml\\msgbox.xml"), host_(host), vk_(vk) {}
  WindowHandle box = nullptr;
  std::wstring boxClass;
  SkinUI::Rect boxRect, ownerRect;
  std::vector<SkinUI::DrawRecord> boxFrame;
  bool ownerEnabledMeanwhile = true;

 protected:
  SkinUI::LResult HandleMessage(SkinUI::MsgId msg, SkinUI::WParam w, SkinUI::LParam l) override {
    // Timer 77 is killed at once so it fires a single time, inside the box's modal loop, when the
    // focused window is the box.
    if (msg == SkinUI::kMsgTimer && w == 77) {
      host_.KillTimer(GetHWND(), 77);
      box = host_.GetFocus();
      boxClass = host_.ClassName(box);
      boxRect = host_.GetWindowRect(box);
      ownerRect = host_.GetWindowRect(GetHWND());
      boxFrame = host_.LastFrame(box);
      ownerEnabledMeanwhile = host_.IsWindowEnabled(GetHWND());
      // Answers the box with the configured key after recording what it saw.
      host_.PostKey(box, vk_);
      return 0;
    }
    return TestWindow::HandleMessage(msg, w, l);
  }

 private:
  HeadlessHost& host_;
  uint32_t vk_;
};

class ReadyBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.SetIdleTimeout(2000);
    // Keeps the previous default host, restored in TearDown, so the ready-made boxes run on this
    // headless host.
    previous = SkinUI::SetDefaultWindowHost(&host);
  }
  void TearDown() override { SkinUI::SetDefaultWindowHost(previous); }
  HeadlessHost host{HeadlessHost::Clock::kVirtual};
  SkinUI::IWindowHost* previous = nullptr;
};

TEST_F(ReadyBoxTest, ExitQuestionEnterStaysEscapeCloses) {
  // Enter takes the default 取消, giving 2 (kMsgBoxButton1). Escape with the close button enabled
  // gives 4 (kMsgBoxClosed).
  for (auto [vk, want] : {std::pair{SkinUI::kVkReturn, 2}, std::pair{SkinUI::kVkEscape, 4}}) {
    Answering owner(host, vk);
    ASSERT_TRUE(owner.CreateOn(host));
    // Set before ShowExitQuestion blocks, so the timer fires within the box's modal loop.
    host.SetTimer(owner.GetHWND(), 77, 50);
    EXPECT_EQ(ShowExitQuestion(owner.GetHWND()), want);
    ASSERT_TRUE(owner.box);
    EXPECT_NE(owner.box, owner.GetHWND());
    // The owner is disabled while the box is up and enabled again once it closes.
    EXPECT_FALSE(owner.ownerEnabledMeanwhile);
    EXPECT_EQ(owner.boxClass, L"QIRAMsgBoxWndCls");
    EXPECT_EQ(owner.boxRect.Width(), 333);
    EXPECT_EQ(owner.boxRect.Height(), 203);
    // Centred over the owner.
    EXPECT_NEAR(owner.boxRect.left + owner.boxRect.right, owner.ownerRect.left + owner.ownerRect.right, 1);
    EXPECT_NEAR(owner.boxRect.top + owner.boxRect.bottom, owner.ownerRect.top + owner.ownerRect.bottom, 1);
    EXPECT_EQ(SkinUI::testing::TextRecords(owner.boxFrame, L"您确定退出应用安装程序？").size(), 1u);
    EXPECT_EQ(SkinUI::testing::TextRecords(owner.boxFrame, L"提示").size(), 1u);
    EXPECT_TRUE(host.IsWindowEnabled(owner.GetHWND()));
    EXPECT_EQ(host.GetFocus(), owner.GetHWND());
  }
}

TEST_F(ReadyBoxTest, MemoryErrorShowsGigabytesAndOneButton) {
  Answering owner(host, SkinUI::kVkReturn);
  ASSERT_TRUE(owner.CreateOn(host));
  host.SetTimer(owner.GetHWND(), 77, 50);
  // 16 GB plus 12345 bytes shifts down to 16, so the extra bytes do not round the figure up.
  EXPECT_EQ(ShowMemoryError(owner.GetHWND(), (uint64_t{16} << 30) + 12345), kMsgBoxButton0);
  EXPECT_EQ(SkinUI::testing::TextRecords(owner.boxFrame, L"内存需要最少 16 GB.").size(), 1u);
  EXPECT_EQ(SkinUI::testing::TextRecords(owner.boxFrame, L"QIRA环境检测错误").size(), 1u);
  EXPECT_EQ(SkinUI::testing::TextRecords(owner.boxFrame, L"确认").size(), 1u);
  // No button1 was given, so 取消 is drawn nowhere.
  EXPECT_TRUE(SkinUI::testing::TextRecords(owner.boxFrame, L"取消").empty());
}

}  // namespace
}  // namespace installer
