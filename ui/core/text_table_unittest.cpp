// Language tables: reading, the entries refused, and a window built with a
// table showing its texts where the markup has them, styles included.
#include "ui/core/text_table.h"

#include <gtest/gtest.h>

#include "ui/control/control.h"
#include "ui/core/skin_manager.h"
#include "ui/testing/skin_test_util.h"

namespace SkinUI {
namespace {

constexpr char kTable[] = R"(<?xml version="1.0" encoding="utf-8"?>
<Language tag="en-US">
  <!-- kept -->
  <Text key="立即安装" value="Install now"/>
  <Text key="已完成：{}/{}" value="Done: {}/{}"/>
  <Text key="我已同意{a}《许可协议》{/a}" value="I agree to the {a}licence{/a}"/>
  <Text key="关闭" value="Close"/>
  <!-- refused -->
  <Text key="暂停" value=""/>
  <Text key="所需空间：{}" value="Space needed"/>
  <Text key="{a}链接{/a}" value="{/a}link{a}"/>
  <Text key="已完成：{}" value="Done: {} {"/>
  <Other key="继续" value="Resume"/>
</Language>)";

TEST(TextTableTest, KeepsEntriesThatKeepTheirPlaceholdersAndRefusesTheRest) {
  std::vector<std::string> problems;
  const TextTable table = TextTable::Read(kTable, problems);
  EXPECT_EQ(table.Tag(), L"en-US");
  EXPECT_EQ(table.Size(), 4u);
  EXPECT_EQ(problems.size(), 5u);
  const std::pair<std::wstring_view, std::wstring_view> cases[] = {
      {L"立即安装", L"Install now"},
      {L"已完成：{}/{}", L"Done: {}/{}"},
      {L"我已同意{a}《许可协议》{/a}", L"I agree to the {a}licence{/a}"},
      {L"暂停", L"暂停"},            // empty value: the original
      {L"所需空间：{}", L"所需空间：{}"},  // lost placeholder: the original
      {L"{a}链接{/a}", L"{a}链接{/a}"},    // placeholders out of order
      {L"已完成：{}", L"已完成：{}"},      // a brace more: it would not format
      {L"继续", L"继续"},
      {L"", L""},
  };
  for (const auto& [key, shown] : cases) EXPECT_EQ(table.Translate(key), shown);
}

TEST(TextTableTest, UnreadableFileGivesAnEmptyTableAndSaysWhy) {
  for (const char* text : {"<Language><Text key=\"a\" value=\"b\">", "<Window/>", ""}) {
    std::vector<std::string> problems;
    EXPECT_EQ(TextTable::Read(text, problems).Size(), 0u) << text;
    EXPECT_EQ(problems.size(), 1u) << text;
  }
}

TEST(TextTableTest, PlaceholdersInOrder) {
  EXPECT_EQ(Placeholders(L"a{}b{a}c{/a}{"), (std::vector<std::wstring_view>{L"{}", L"{a}", L"{/a}"}));
  EXPECT_TRUE(Placeholders(L"《许可协议》").empty());
}

// The markup's texts, from attributes and from styles, as the table has them;
// texts the table lacks and texts set by the program stay as they are.
TEST(TextTableTest, AWindowBuiltWithATableShowsItsTexts) {
  testing::UsePackage({{"xml/t.xml", R"(<Window size="400,300">
      <Style name="closer" value="accname=&quot;关闭&quot; text=&quot;关闭&quot;"/>
      <VerticalLayout>
        <Button name="go" text="立即安装" accdesc="立即安装" tooltip="立即安装"/>
        <Button name="close" style="closer"/>
        <Label name="other" text="不在表中"/>
      </VerticalLayout></Window>)"}});
  std::vector<std::string> problems;
  auto table = std::make_shared<const TextTable>(TextTable::Read(kTable, problems));
  HeadlessHost host{HeadlessHost::Clock::kVirtual};
  testing::TestWindow wnd{L"xml/t.xml"};
  wnd.GetManager().SetTextTable(table);
  ASSERT_TRUE(wnd.CreateOn(host));
  EXPECT_EQ(wnd.Find(L"go")->GetText(), L"Install now");
  EXPECT_EQ(wnd.Find(L"go")->GetAccessibleDescription(), L"Install now");
  EXPECT_EQ(wnd.Find(L"go")->GetToolTip(), L"Install now");
  EXPECT_EQ(wnd.Find(L"close")->GetText(), L"Close");
  EXPECT_EQ(wnd.Find(L"close")->GetAccessibleName(), L"Close");
  EXPECT_EQ(wnd.Find(L"other")->GetText(), L"不在表中");
  wnd.Find(L"other")->SetText(L"立即安装");  // the program's own text: not the table's business
  EXPECT_EQ(wnd.Find(L"other")->GetText(), L"立即安装");
  wnd.Find(L"other")->SetAttribute(L"text", L"关闭");  // a style applied later is
  EXPECT_EQ(wnd.Find(L"other")->GetText(), L"Close");
  wnd.Close(0);
  SkinManager::PumpPending(host);
}

}  // namespace
}  // namespace SkinUI
