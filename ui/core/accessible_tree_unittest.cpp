// Which controls of a window a reader meets and what each says, on a small
// markup with every kind: what is left out (layouts, hidden subtrees, empty
// labels, unnamed images and animations), the roles, the names (text without
// tags, "accname", the text field named by the label before it), values and
// states, and a control pushed out of the client area.
#include "ui/core/accessible_tree.h"

#include <gtest/gtest.h>

#include "ui/core/skin_manager.h"
#include "ui/testing/skin_test_util.h"

namespace SkinUI {
namespace {

using testing::TestWindow;
using testing::UsePackage;

const char* kMarkup = R"(<Window size="400,300">
  <VerticalLayout>
    <HorizontalLayout height="30">
      <Control width="20" bkimage="logo.png"/>
      <Control width="20" bkimage="logo.png" accname="Logo"/>
      <Label width="60" text=""/>
      <Label width="60" text="{b}Bold{/b} text" showhtml="true"/>
      <Button width="30" accname="Close"/>
    </HorizontalLayout>
    <HorizontalLayout height="30">
      <Option width="40" name="o1" group="g" text="One" selected="true"/>
      <Option width="40" group="g" text="Two" enabled="false" accdesc="not here"/>
      <Option width="40" text="Alone"/>
      <CheckBox width="40" text="Box" selected="true"/>
      <Text width="120" text="Read {a}the terms{/a}" showhtml="true"/>
      <Text width="60" text="Plain"/>
    </HorizontalLayout>
    <HorizontalLayout height="30">
      <Label width="60" text="Folder:"/>
      <RichEdit width="120" text="C:\Apps" readonly="true"/>
      <RichEdit width="80" accname="Note"/>
      <Progress width="60" value="30" min="20" max="70" accname="Done"/>
    </HorizontalLayout>
    <VerticalLayout height="30" visible="false"><Button text="Hidden"/></VerticalLayout>
    <Sequence height="20" bkimage="logo.png" imagecount="1"/>
    <Control height="200"/>
    <Button height="30" text="Below"/>
  </VerticalLayout></Window>)";

std::string Line(const AccessibleItem& item) {
  std::string line = std::to_string(static_cast<int>(item.role)) + " ";
  for (wchar_t c : item.name) line += static_cast<char>(c);
  line += "|";
  for (wchar_t c : item.value) line += static_cast<char>(c);
  line += "|";
  for (wchar_t c : item.description) line += static_cast<char>(c);
  char state[16];
  std::snprintf(state, sizeof state, "|%x", item.state);
  return line + state;
}

TEST(AccessibleTreeTest, WhatAReaderMeetsAndWhatEachSays) {
  UsePackage({{"xml/t.xml", kMarkup}});
  HeadlessHost host{HeadlessHost::Clock::kVirtual};
  TestWindow wnd{L"xml/t.xml"};
  ASSERT_TRUE(wnd.CreateOn(host));
  host.SetFocus(wnd.GetHWND());
  wnd.GetManager().SetFocus(wnd.Find(L"o1"));
  std::vector<std::string> lines;
  for (const AccessibleItem& item : BuildAccessibleItems(wnd.GetManager(), true)) lines.push_back(Line(item));
  // Roles: 0x28 graphic, 0x29 static text, 0x2b push button, 0x2d radio,
  // 0x2c check, 0x1e link, 0x2a text, 0x30 progress bar. States: 0x1
  // unavailable, 0x4 focused, 0x10 checked, 0x40 read-only, 0x8000 invisible,
  // 0x10000 offscreen, 0x100000 focusable, 0x400000 linked.
  const std::vector<std::string> expected = {
      "40 Logo|||40",
      "41 Bold text|||40",
      "43 Close|||100000",
      "45 One|||100014",
      "45 Two||not here|1",
      "44 Alone|||100000",
      "44 Box|||100010",
      "30 Read the terms|||500000",
      "41 Plain|||40",
      "41 Folder:|||40",
      "42 Folder|C:\\Apps||100040",
      "42 Note|||100000",
      "48 Done|20%||40",
      "43 Below|||118000",
  };
  EXPECT_EQ(lines, expected);
}

TEST(AccessibleTreeTest, AWindowWithoutTreeHasNoChildren) {
  SkinManager manager;
  EXPECT_TRUE(BuildAccessibleItems(manager, true).empty());
}

}  // namespace
}  // namespace SkinUI
