// The installer window with the keyboard alone, on the headless host with the
// shipped skin: the focus order of each page, the main button taking the focus
// at each page change once the keyboard is in use, and Enter and Escape doing
// nothing while nothing has the focus.
#include "installer/web_inst_wnd_test_fixture.h"
#include "ui/control/animation.h"
#include "ui/control/button.h"
#include "ui/core/focus_order.h"

namespace installer {
namespace {

class KeyboardJourneyTest : public WebInstWndTest {
 protected:
  void Key(uint32_t vk) {
    Host().PostKey(hwnd_, vk);
    PumpFor(30ms);
  }
  std::wstring Focused() {
    CControlUI* f = wnd_->GetManager().GetFocus();
    return f ? f->GetName() : L"(none)";
  }
  std::vector<std::wstring> Order() {
    wnd_->GetManager().UpdateLayout();
    std::vector<std::wstring> names;
    for (CControlUI* c : SkinUI::FocusOrder(wnd_->GetManager().GetRoot()))
      names.push_back(c->GetName().empty() ? std::wstring(c->GetClass()) : c->GetName());
    return names;
  }
};

// Names in focus order; an unnamed control by its class.
using Names = std::vector<std::wstring>;

TEST_F(KeyboardJourneyTest, TheVersionAndOptionsPagesWithTheKeyboardAlone) {
  WriteRequires({Variant("Pro", "cpu", 1), Variant("Lite", "cpu", 1, "lite")});
  WriteConfig("lite", kConfig);
  Open();
  // Right after start-up and on the version page, before any Tab: Enter and
  // Escape do nothing (no default button, no close on Escape).
  Key(kVkReturn);
  Key(kVkEscape);
  ASSERT_TRUE(PumpUntil([&] { return Page(L"tab_main") == 1; }));
  Key(kVkReturn);
  Key(kVkEscape);
  EXPECT_FALSE(Gone());
  EXPECT_EQ(Page(L"tab_main"), 1);
  EXPECT_EQ(Focused(), L"(none)");
  EXPECT_FALSE(wnd_->GetManager().KeyboardCues());

  EXPECT_EQ(Order(), (Names{L"btn_min", L"btn_close", L"OptionUI", L"OptionUI", L"btn_go_step1"}));
  Key(kVkTab);
  EXPECT_EQ(Focused(), L"btn_min");
  Key(kVkTab);
  Key(kVkTab);  // the first variant, selected
  CControlUI* first = wnd_->ModelOptions().at(0);
  CControlUI* second = wnd_->ModelOptions().at(1);
  EXPECT_EQ(wnd_->GetManager().GetFocus(), first);
  // The picture beside the list fades to the next and its words follow: no
  // page change, the focus stays where the keyboard put it.
  wnd_->RunOnUiThread([this] {
    auto* picture = SkinUI::ControlCast<CFadeSequenceUI>(Find(L"seq_introduce0"));
    EventUI tick;
    tick.type = EventType::kTimer;
    tick.pSender = picture;
    tick.wParam = CFadeSequenceUI::kFrameTimer;
    picture->Event(tick);
    tick.wParam = CFadeSequenceUI::kFadeTimer;
    while (picture->GetFadeLevel() <= 127) picture->Event(tick);
  });
  PumpFor(30ms);
  EXPECT_EQ(SkinUI::ControlCast<CTabLayoutUI>(Find(L"tab_mini_captions"))->GetCurrentPage(), 1);
  EXPECT_EQ(wnd_->GetManager().GetFocus(), first);
  Key(kVkDown);  // the arrows choose within the list
  EXPECT_EQ(wnd_->GetManager().GetFocus(), second);
  EXPECT_TRUE(static_cast<COptionUI*>(second)->IsSelected());
  EXPECT_FALSE(static_cast<COptionUI*>(first)->IsSelected());
  Key(kVkTab);
  EXPECT_EQ(Focused(), L"btn_go_step1");
  Key(kVkSpace);  // "确认，下一步" as a click: the second variant's configuration
  ASSERT_TRUE(PumpUntil([&] { return Page(L"tab_main") == 2; }));
  EXPECT_EQ(ConfigRequests("lite"), 1);

  // The page change gave its main button, "立即安装", the focus.
  EXPECT_EQ(Focused(), L"btn_go_step2");
  EXPECT_EQ(Order(), (Names{L"btn_min", L"btn_close", L"chk_lic", L"txt_lic", L"btn_go_step2",
                            L"chk_custom_install"}));
  Key(kVkTab);
  EXPECT_EQ(Focused(), L"chk_custom_install");
  Key(kVkSpace);  // the custom panel opens: its controls join the order
  ASSERT_TRUE(PumpUntil([&] { return Order().size() == 11; }));
  EXPECT_EQ(Order(), (Names{L"btn_min", L"btn_close", L"chk_lic", L"txt_lic", L"btn_go_step2",
                            L"chk_custom_install", L"edit_install_path", L"btn_browser", L"chk_desktop_shortcut",
                            L"chk_startmenu_shortcut", L"chk_auto_start"}));
  Key(kVkTab);
  Key(kVkTab);
  Key(kVkTab);
  EXPECT_EQ(Focused(), L"chk_desktop_shortcut");
  Key(kVkSpace);
  EXPECT_FALSE(static_cast<CCheckBoxUI*>(Find(L"chk_desktop_shortcut"))->IsSelected());
  for (int i = 0; i < 6; ++i) Key(kVkTab);  // wraps round to the licence link
  EXPECT_EQ(Focused(), L"txt_lic");
  Key(kVkReturn);  // opens the licence as a click on the link does
  ASSERT_TRUE(PumpUntil([&] {
    std::lock_guard<std::mutex> g(lock_);
    return opened_.size() == 1;
  }));
}

}  // namespace
}  // namespace installer
