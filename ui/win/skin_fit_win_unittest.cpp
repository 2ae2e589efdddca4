// Every text of the skin, in every language and at 100 %, 125 %, 150 % and
// 200 %, fits the control that shows it: the installer window and the message
// box are built from the shipped skin with GDI+ and the skin's fonts, each
// page and panel is shown in turn, and each visible text is measured with the
// font it is drawn with against its control's text rectangle on screen; a
// control that leaves its container is a failure too. A failure names the
// control, the text and both sizes.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include <fmt/xchar.h>

#include "common/base/utf.h"
#include "ui/control/button.h"
#include "ui/control/container.h"
#include "ui/control/label.h"
#include "ui/core/skin_manager.h"
#include "ui/core/text_table.h"
#include "ui/package/resource_package.h"
#include "ui/platform/scaled_renderer.h"
#include "ui/testing/skin_test_util.h"
#include "ui/win/gdiplus_renderer.h"
#include "ui/win/test_images.h"

namespace SkinUI {
namespace {

// The languages: no table (the skin's own texts) and each table of the skin.
std::vector<std::pair<std::string, std::shared_ptr<const TextTable>>> Languages() {
  std::vector<std::pair<std::string, std::shared_ptr<const TextTable>>> out = {{"zh-CN", nullptr}};
  for (const char* tag : {"en-US", "zh-TW"}) {
    const auto bytes = ReadResourceFile(base::utf::DecodeUtf8ToWide(std::string("lang\\") + tag + ".xml"));
    if (!bytes) {
      ADD_FAILURE() << "no table " << tag;
      continue;
    }
    std::vector<std::string> problems;
    out.emplace_back(tag, std::make_shared<const TextTable>(TextTable::Read(
                              std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
                              problems)));
    EXPECT_TRUE(problems.empty()) << tag;
  }
  return out;
}

constexpr uint32_t kDpis[] = {96, 120, 144, 192};

// Tags of the window's tagged texts ({a}, {/a}, ...) take no room.
std::wstring WithoutTags(std::wstring text) {
  for (size_t open = text.find(L'{'); open != std::wstring::npos; open = text.find(L'{', open)) {
    const size_t close = text.find(L'}', open);
    if (close == std::wstring::npos) break;
    text.erase(open, close - open + 1);
  }
  return text;
}

class SkinFitTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(testing::UseShippedSkin()); }
  static void TearDownTestSuite() { ReleaseResourcePackage(); }

  // Opens `file` in `language`; the window stays open for the checks.
  void Open(const wchar_t* file, const std::shared_ptr<const TextTable>& table, uint32_t dpi) {
    host_.SetDpiForTesting(dpi);
    wnd_ = std::make_unique<testing::TestWindow>(file);
    wnd_->GetManager().SetRenderer(&renderer_);
    wnd_->GetManager().SetTextTable(table);
    ASSERT_TRUE(wnd_->CreateOn(host_));
    SkinManager::PumpPending(host_);
  }
  void Close() {
    wnd_->Close(0);
    SkinManager::PumpPending(host_);
    wnd_.reset();
  }
  CControlUI* Find(const wchar_t* name) { return wnd_->Find(name); }
  void Select(const wchar_t* tab, int page) {
    auto* layout = ControlCast<CTabLayoutUI>(Find(tab));
    ASSERT_NE(layout, nullptr) << base::utf::EncodeWideToUtf8(tab);
    layout->SelectPage(page);
  }
  // `text` set as the program sets it, in the window's language.
  void SetText(const wchar_t* name, std::wstring text) { Find(name)->SetText(text); }

  // Checks every visible control of the window as it is laid out now.
  void CheckShown(const std::string& where) {
    SkinManager& pm = wnd_->GetManager();
    pm.UpdateLayout();
    std::function<void(CControlUI*)> walk = [&](CControlUI* c) {
      if (!c->IsVisible()) return;
      CheckInParent(*c, where);
      if (auto* label = ControlCast<CLabelUI>(c); label && !label->GetText().empty()) CheckText(*label, where);
      for (int i = 0; i < c->GetChildCount(); ++i) walk(c->GetChildAt(i));
    };
    walk(pm.GetRoot());
    ++checkedStates_;
  }

  void CheckInParent(CControlUI& c, const std::string& where) {
    CControlUI* parent = c.GetParent();
    if (!parent || c.GetPos().IsEmpty()) return;
    const Rect& r = c.GetPos();
    const Rect& p = parent->GetPos();
    EXPECT_TRUE(r.left >= p.left && r.right <= p.right && r.top >= p.top && r.bottom <= p.bottom)
        << where << ": " << Name(c) << " [" << r.left << "," << r.top << "," << r.right << "," << r.bottom
        << "] leaves its container [" << p.left << "," << p.top << "," << p.right << "," << p.bottom << "]";
  }

  void CheckText(CLabelUI& label, const std::string& where) {
    IFont* treeFont = wnd_->GetManager().GetFont(label.GetFont());
    ASSERT_NE(treeFont, nullptr);
    const auto* scaled = RendererCast<ScaledFont>(*treeFont);
    const IFont* font = scaled ? &scaled->Device() : treeFont;
    const Rect box = wnd_->GetManager().GetScale().ToDevice(label.GetPos().Deflated(label.GetTextPadding()));
    const std::wstring text = label.IsShowHtml() ? WithoutTags(label.GetText()) : label.GetText();
    if (label.IsMultiLine()) {
      const Size need = renderer_.MeasureText(text, *font, box.Width(), label.GetTextStyle() | kTextWordBreak);
      EXPECT_LE(need.cy, box.Height()) << where << ": " << Name(label) << " \"" << base::utf::EncodeWideToUtf8(text)
                                       << "\" needs " << need.cy << " px of height, has " << box.Height();
    } else {
      const Size need = renderer_.MeasureText(text, *font, 0, label.GetTextStyle() | kTextSingleLine);
      EXPECT_LE(need.cx, box.Width()) << where << ": " << Name(label) << " \"" << base::utf::EncodeWideToUtf8(text)
                                      << "\" needs " << need.cx << " px, has " << box.Width();
    }
    ++checkedTexts_;
  }

  static std::string Name(CControlUI& c) {
    std::wstring name = c.GetName();
    for (CControlUI* p = c.GetParent(); name.empty() && p; p = p->GetParent()) {
      if (!p->GetName().empty()) name = L"(in " + p->GetName() + L")";
    }
    return base::utf::EncodeWideToUtf8(std::wstring(c.GetClass()) + L" " + name);
  }

  GdiplusRenderer renderer_;
  HeadlessHost host_{HeadlessHost::Clock::kVirtual};
  std::unique_ptr<testing::TestWindow> wnd_;
  int checkedTexts_ = 0, checkedStates_ = 0;
};

std::wstring Formatted(const std::shared_ptr<const TextTable>& table, std::wstring_view pattern,
                       const std::wstring& a, const std::wstring& b = L"") {
  const std::wstring_view shown = table ? table->Translate(pattern) : pattern;
  return fmt::format(fmt::runtime(shown), a, b);
}

TEST_F(SkinFitTest, EveryTextOfTheInstallerWindowFitsInEveryLanguage) {
  for (uint32_t dpi : kDpis)
  for (const auto& [language, table] : Languages()) {
    const std::string tag = language + " at " + std::to_string(dpi) + " DPI";
    SCOPED_TRACE(tag);
    Open(L"Xml\\inst\\wnd.xml", table, dpi);
    // The machine check's three panels, under each of the introduction's pictures.
    Select(L"tab_main", 0);
    for (int panel = 0; panel < 3; ++panel) {
      Select(L"tab_check_bottom", panel);
      for (int picture = 0; picture < 5; ++picture) {
        Select(L"tab_intro_captions", picture);
        CheckShown(tag + " check page, panel " + std::to_string(panel) + ", picture " + std::to_string(picture));
      }
    }
    Select(L"tab_intro_captions", 0);
    // The version page with its pictures' words.
    Select(L"tab_main", 1);
    for (int picture = 0; picture < 4; ++picture) {
      Select(L"tab_mini_captions", picture);
      CheckShown(tag + " version page, picture " + std::to_string(picture));
    }
    // The options page, folded and open, with the longest space line.
    Select(L"tab_main", 2);
    CheckShown(tag + " options page");
    // Opened as the window opens it: the panel shown and the window grown to its maximum.
    Find(L"vl_custom_install")->SetVisible(true);
    const Size grown = wnd_->GetManager().GetScale().ToDevice(wnd_->GetManager().Attributes().maxInfo);
    host_.SetWindowPos(wnd_->GetHWND(), 0, 0, grown.cx, grown.cy, kSwpNoMove | kSwpNoZOrder | kSwpNoActivate);
    wnd_->GetManager().GetRoot()->SetAttribute(L"style", L"bg_dropdown");
    SkinManager::PumpPending(host_);
    SetText(L"lbl_space", Formatted(table, L"所需空间：{} 可用空间：{}", L"1023 MB", L"1023 GB"));
    CheckShown(tag + " options page, open");
    // The progress page's panels, with the figures and the failures.
    Select(L"tab_main", 3);
    for (int panel = 0; panel < 3; ++panel) {
      Select(L"tab_bottom", panel);
      CheckShown(tag + " progress page, panel " + std::to_string(panel));
    }
    Select(L"tab_bottom", 0);
    SetText(L"lbl_dl_size", Formatted(table, L"已完成：{}/{}", L"1023 MB", L"1023 MB"));
    SetText(L"lbl_dl_speed", L"1023 KB/s");
    SetText(L"lbl_dl_precent", L"100%");
    Find(L"lbl_dl_stat")->SetAttribute(L"style", L"lbl_dl_stat_err");
    for (int op = 0; op < 3; ++op) {
      Select(L"tab_dl_op", op);
      CheckShown(tag + " progress page, failed, button " + std::to_string(op));
    }
    Select(L"tab_bottom", 1);
    Find(L"lbl_inst_stat")->SetAttribute(L"style", L"lbl_inst_stat_err");
    CheckShown(tag + " install failed");
    Close();
  }
  EXPECT_GT(checkedTexts_, 2000);
}

TEST_F(SkinFitTest, EveryMessageBoxFitsInEveryLanguage) {
  struct Box {
    const wchar_t* caption;
    std::wstring text;
    const wchar_t* button0;
    const wchar_t* button1;
  };
  for (uint32_t dpi : kDpis)
  for (const auto& [language, table] : Languages()) {
    const std::string tag = language + " at " + std::to_string(dpi) + " DPI";
    SCOPED_TRACE(tag);
    const Box boxes[] = {
        {L"提示", L"您确定退出应用安装程序？", L"确认", L"取消"},
        {L"QIRA环境检测错误", Formatted(table, L"内存需要最少 {} GB.", L"128"), L"确认", nullptr},
        {L"提示", L"获取安装配置失败，请检查网络后重试。", L"确认", nullptr},
    };
    for (const Box& box : boxes) {
      Open(L"xml\\msgbox.xml", table, dpi);
      const auto shown = [&](const wchar_t* text) { return std::wstring(wnd_->GetManager().Translate(text)); };
      SetText(L"lbl_caption", shown(box.caption));
      Find(L"lbl_caption")->SetVisible(true);
      SetText(L"lbl_text", shown(box.text.c_str()));
      Find(L"lbl_text")->SetVisible(true);
      SetText(L"btn0", shown(box.button0));
      Find(L"btn0")->SetVisible(true);
      if (box.button1) {
        SetText(L"btn1", shown(box.button1));
        Find(L"btn1")->SetVisible(true);
      }
      CheckShown(tag + " box " + base::utf::EncodeWideToUtf8(box.caption));
      Close();
    }
  }
}

}  // namespace
}  // namespace SkinUI
