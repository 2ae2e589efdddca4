// The keyboard in a skinned window: Tab and Shift+Tab through the focusable
// controls in markup order, the arrow keys within an option group, Space and
// Enter as clicks, and the focus ring shown only while the keyboard is used.
#include "ui/core/focus_order.h"

#include <gtest/gtest.h>

#include "ui/control/button.h"
#include "ui/core/skin_manager.h"
#include "ui/testing/skin_test_util.h"

namespace SkinUI {
namespace {

using testing::Seen;
using testing::TestWindow;
using testing::UsePackage;

constexpr Color kRing = 0xFF1A73E8;

// Hidden, disabled and unfocusable controls are skipped; the nested ones come
// where the markup has them.
const char* kMarkup = R"(<Window size="400,300" focusring="#FF1A73E8">
  <VerticalLayout>
    <Label name="title" text="t"/>
    <Button name="a" text="a"/>
    <HorizontalLayout>
      <Option name="o1" group="g" text="1" selected="true"/>
      <Option name="o2" group="g" text="2"/>
      <Option name="o3" group="g" text="3" enabled="false"/>
      <Option name="o4" group="g" text="4"/>
    </HorizontalLayout>
    <VerticalLayout visible="false"><Button name="hidden_inside" text="h"/></VerticalLayout>
    <Button name="off" text="off" enabled="false"/>
    <CheckBox name="c" text="c"/>
    <Button name="z" text="z"/>
  </VerticalLayout></Window>)";

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UsePackage({{"xml/t.xml", kMarkup}});
    ASSERT_TRUE(wnd_.CreateOn(host_));
    SkinManager::PumpPending(host_);
    wnd_.seen.clear();
  }
  std::wstring Focused() {
    CControlUI* f = wnd_.GetManager().GetFocus();
    return f ? f->GetName() : L"";
  }
  void Key(uint32_t vk) {
    host_.PostKey(wnd_.GetHWND(), vk);
    SkinManager::PumpPending(host_);
  }
  void ShiftKey(uint32_t vk) {
    host_.PostShiftKey(wnd_.GetHWND(), vk);
    SkinManager::PumpPending(host_);
  }
  std::vector<DrawRecord> Rings() {
    std::vector<DrawRecord> rings;
    for (const DrawRecord& r : testing::RecordsOf(host_.LastFrame(wnd_.GetHWND()), DrawRecord::Kind::kBorder))
      if (r.color == kRing) rings.push_back(r);
    return rings;
  }
  std::vector<Seen> Clicks() {
    std::vector<Seen> clicks;
    for (const Seen& s : wnd_.seen)
      if (s.type == L"click" || s.type == L"selectchanged") clicks.push_back(s);
    return clicks;
  }

  HeadlessHost host_{HeadlessHost::Clock::kVirtual};
  TestWindow wnd_{L"xml/t.xml"};
};

TEST_F(KeyboardTest, TabWalksTheFocusableControlsInMarkupOrderAndWraps) {
  std::vector<std::wstring> names;
  for (CControlUI* c : FocusOrder(wnd_.GetManager().GetRoot())) names.push_back(c->GetName());
  EXPECT_EQ(names, (std::vector<std::wstring>{L"a", L"o1", L"o2", L"o4", L"c", L"z"}));

  EXPECT_EQ(Focused(), L"");  // nothing takes the focus by itself
  std::vector<std::wstring> forward;
  for (int i = 0; i < 7; ++i) {
    Key(kVkTab);
    forward.push_back(Focused());
  }
  EXPECT_EQ(forward, (std::vector<std::wstring>{L"a", L"o1", L"o2", L"o4", L"c", L"z", L"a"}));
  ShiftKey(kVkTab);
  EXPECT_EQ(Focused(), L"z");
  EXPECT_TRUE(Clicks().empty());  // moving the focus activates nothing

  // Shift+Tab with nothing focused starts at the last control.
  wnd_.GetManager().SetFocus(nullptr);
  ShiftKey(kVkTab);
  EXPECT_EQ(Focused(), L"z");
}

TEST_F(KeyboardTest, SpaceAndEnterOnTheFocusedControlSendWhatAClickSends) {
  struct Case {
    const wchar_t* name;
    uint32_t vk;
  };
  for (const Case& c : {Case{L"a", kVkSpace}, Case{L"a", kVkReturn}, Case{L"c", kVkSpace}, Case{L"o2", kVkReturn}}) {
    SCOPED_TRACE(::testing::Message() << c.name << " " << c.vk);
    wnd_.seen.clear();
    host_.PostClick(wnd_.GetHWND(), wnd_.CentreOf(c.name));
    SkinManager::PumpPending(host_);
    const std::vector<Seen> byMouse = Clicks();
    ASSERT_FALSE(byMouse.empty());
    // Back to the state before the click, then the key.
    if (auto* option = static_cast<COptionUI*>(wnd_.Find(c.name)->GetInterface(L"Option"))) {
      if (option->GetGroup().empty()) option->SetSelected(!option->IsSelected(), false);
      else static_cast<COptionUI*>(wnd_.Find(L"o1"))->SetSelected(true, false);
    }
    wnd_.seen.clear();
    wnd_.GetManager().SetKeyboardFocus(wnd_.Find(c.name));
    Key(c.vk);
    EXPECT_EQ(Clicks(), byMouse);
  }
}

TEST_F(KeyboardTest, ArrowsMoveTheSelectionWithinTheGroupSkippingDisabledOptions) {
  Key(kVkTab);
  Key(kVkTab);
  ASSERT_EQ(Focused(), L"o1");
  auto selected = [&] {
    for (const wchar_t* n : {L"o1", L"o2", L"o3", L"o4"})
      if (static_cast<COptionUI*>(wnd_.Find(n))->IsSelected()) return std::wstring(n);
    return std::wstring();
  };
  Key(kVkRight);
  EXPECT_EQ(Focused(), L"o2");
  EXPECT_EQ(selected(), L"o2");
  Key(kVkDown);
  EXPECT_EQ(selected(), L"o4");  // o3 is disabled
  Key(kVkRight);
  EXPECT_EQ(selected(), L"o1");  // wraps
  Key(kVkLeft);
  EXPECT_EQ(selected(), L"o4");
  EXPECT_EQ(Focused(), L"o4");
  // An arrow on a control outside any group does nothing.
  Key(kVkTab);
  ASSERT_EQ(Focused(), L"c");
  wnd_.seen.clear();
  Key(kVkRight);
  EXPECT_EQ(Focused(), L"c");
  EXPECT_TRUE(Clicks().empty());
}

TEST_F(KeyboardTest, TheRingShowsAfterKeyboardUseAndNotAfterAClick) {
  EXPECT_TRUE(Rings().empty());
  Key(kVkTab);
  ASSERT_EQ(Rings().size(), 1u);
  const Rect a = wnd_.Find(L"a")->GetPos();
  EXPECT_EQ(Rings()[0].rect, (Rect{a.left - 2, a.top - 2, a.right + 2, a.bottom + 2}));
  EXPECT_EQ(Rings()[0].width, 2);

  // A click focuses without a ring; the focus stays for the keyboard.
  host_.PostClick(wnd_.GetHWND(), wnd_.CentreOf(L"z"));
  SkinManager::PumpPending(host_);
  EXPECT_EQ(Focused(), L"z");
  EXPECT_TRUE(Rings().empty());
  Key(kVkTab);
  EXPECT_EQ(Focused(), L"a");
  EXPECT_EQ(Rings().size(), 1u);

  // A focused control that is hidden shows no ring.
  wnd_.Find(L"a")->SetVisible(false);
  SkinManager::PumpPending(host_);
  EXPECT_TRUE(Rings().empty());
}

}  // namespace
}  // namespace SkinUI
