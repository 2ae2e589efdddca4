// The language the installer speaks: the choice from the display language
// and the switch, and the pages of the real skin in English and in
// Traditional Chinese, with the texts the program writes.
#include "installer/language.h"

#include <gtest/gtest.h>

#include "common/base/utf.h"
#include "installer/web_inst_wnd_test_fixture.h"
#include "ui/control/label.h"

namespace installer {
namespace {

// Each LANGID goes through both LanguageOfLangId and ChooseLanguage. "-k" is not a language
// switch, so the display language alone decides.
TEST(LanguageTest, TheDisplayLanguageChoosesTheTexts) {
  const std::pair<uint16_t, Language> cases[] = {
      {0x0804, Language::kSimplifiedChinese},  {0x1004, Language::kSimplifiedChinese},   // PRC, Singapore
      {0x0004, Language::kSimplifiedChinese},  {0x0404, Language::kTraditionalChinese},  // zh-Hans, Taiwan
      {0x0C04, Language::kTraditionalChinese}, {0x1404, Language::kTraditionalChinese},  // Hong Kong, Macao
      {0x7C04, Language::kTraditionalChinese}, {0x0409, Language::kEnglish},             // zh-Hant, US
      {0x0809, Language::kEnglish},            {0x0411, Language::kEnglish},             // UK, Japanese
      {0x0000, Language::kEnglish},
  };
  for (const auto& [id, language] : cases) {
    EXPECT_EQ(LanguageOfLangId(id), language) << std::hex << id;
    EXPECT_EQ(ChooseLanguage(id, {L"QIRASetup.exe", L"-k"}), language) << std::hex << id;
  }
}

// The display language here is 0x0404, Traditional Chinese, so every switch that is skipped shows
// up as kTraditionalChinese.
TEST(LanguageTest, TheSwitchOverridesTheDisplayLanguage) {
  struct Case {
    std::vector<std::wstring> args;
    Language chosen;
  };
  // "/language=en-US" fails because its sixth character is not '=', and "lang=en-US" lacks the
  // slash. "/lang=" leaves an empty tag that matches no language.
  const Case cases[] = {
      {{L"a.exe", L"/lang=en-US"}, Language::kEnglish},
      {{L"a.exe", L"-k", L"/LANG=ZH-tw"}, Language::kTraditionalChinese},
      {{L"a.exe", L"/lang=zh-TW", L"/lang=zh-CN"}, Language::kSimplifiedChinese},  // the last one
      {{L"a.exe", L"/lang=fr-FR"}, Language::kTraditionalChinese},                // unknown: ignored
      {{L"a.exe", L"/lang="}, Language::kTraditionalChinese},
      {{L"a.exe", L"/language=en-US", L"lang=en-US"}, Language::kTraditionalChinese},
      {{L"/lang=en-US"}, Language::kTraditionalChinese},  // the program's own name
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseLanguage(0x0404, c.args), c.chosen) << base::utf::EncodeWideToUtf8(c.args.back());
  }
  EXPECT_EQ(LanguageFile(Language::kSimplifiedChinese), L"");
  EXPECT_EQ(LanguageFile(Language::kEnglish), L"lang\\en-US.xml");
  EXPECT_EQ(LanguageFile(Language::kTraditionalChinese), L"lang\\zh-TW.xml");
}

// True for any character in the CJK Unified Ideographs, CJK Symbols and Punctuation, or Halfwidth
// and Fullwidth Forms blocks, so Chinese punctuation on its own also counts.
bool HasChinese(std::wstring_view text) {
  return std::any_of(text.begin(), text.end(), [](wchar_t c) {
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFFEF);
  });
}

class LanguageWindowTest : public WebInstWndOnOneDiskTest {
 protected:
  // Serves two variants whose titles stay Chinese in every language. The language is set through
  // beforeCreate_ so the window has it before it is built; the method then waits for the first
  // page of tab_main.
  void OpenIn(Language language) {
    WriteRequires({Variant("QIRA 标准版", "cpu", 1), Variant("QIRA 专业版", "cpu", 1, "lite")});
    WriteConfig("lite", kConfig);
    beforeCreate_ = [language](CWebInstWnd& w) { w.UseLanguage(language); };
    Open();
    ASSERT_TRUE(PumpUntil([&] { return Page(L"tab_main") == 1; }));
  }
  // What a user reads on the window now: the texts and the screen-reader
  // names and descriptions of the visible controls, by control.
  std::vector<std::pair<std::wstring, std::wstring>> Shown() {
    std::vector<std::pair<std::wstring, std::wstring>> out;
    // Skips an invisible control together with all its children, so texts on hidden pages never
    // count.
    std::function<void(CControlUI*)> walk = [&](CControlUI* c) {
      if (!c->IsVisible()) return;
      for (const std::wstring* t : {&c->GetText(), &c->GetAccessibleName(), &c->GetAccessibleDescription()}) {
        if (!t->empty()) out.emplace_back(c->GetName(), *t);
      }
      for (int i = 0; i < c->GetChildCount(); ++i) walk(c->GetChildAt(i));
    };
    walk(wnd_->GetManager().GetRoot());
    return out;
  }
  // Every shown text with Chinese in it but the variants' titles, as served.
  std::vector<std::string> Untranslated() {
    std::vector<std::string> out;
    // Variant titles come from the served requirements and are not translated, so texts containing
    // them are left out.
    for (const auto& [name, text] : Shown()) {
      if (!HasChinese(text) || text.find(L"QIRA 标准版") != std::wstring::npos ||
          text.find(L"QIRA 专业版") != std::wstring::npos)
        continue;
      out.push_back(base::utf::EncodeWideToUtf8(name + L": " + text));
    }
    return out;
  }
  void ShowPage(int page) {
    // The tab is switched on the UI thread, and the pump lets the page settle before the next
    // check.
    wnd_->RunOnUiThread([this, page] { SkinUI::ControlCast<CTabLayoutUI>(Find(L"tab_main"))->SelectPage(page); });
    PumpFor(30ms);
  }
};

TEST_F(LanguageWindowTest, EveryPageInEnglish) {
  OpenIn(Language::kEnglish);
  EXPECT_EQ(Untranslated(), std::vector<std::string>{});
  EXPECT_EQ(Find(L"btn_go_step1")->GetText(), L"Next");
  // The first model option carries the translated memory line, while its screen-reader name keeps
  // the served title.
  EXPECT_NE(wnd_->ModelOptions().at(0)->GetText().find(L"Needs 0 GB of memory."), std::wstring::npos);
  EXPECT_EQ(wnd_->ModelOptions().at(0)->GetAccessibleName(), L"QIRA 标准版");  // as served

  Click(L"btn_go_step1");
  ASSERT_TRUE(PumpUntil([&] { return Page(L"tab_main") == 2; }));
  Click(L"chk_custom_install");
  ASSERT_TRUE(PumpUntil([&] { return Find(L"edit_install_path")->IsVisibleInTree(); }));
  EXPECT_EQ(Untranslated(), std::vector<std::string>{});
  // rfind at position 0 works as a starts-with test, since the figures after the prefix vary.
  EXPECT_EQ(Find(L"lbl_space")->GetText().rfind(L"Space needed: ", 0), 0u) << Find(L"lbl_space")->GetText();

  // The progress page with its figures, then failed; the install's ending.
  ShowPage(3);
  wnd_->RunOnUiThread([this] { wnd_->RefreshProgress(); });
  PumpFor(30ms);
  EXPECT_EQ(Find(L"lbl_dl_size")->GetText().rfind(L"Done: ", 0), 0u);
  // Switching the label to the error style replaces its text with the skin's failure text, here
  // translated.
  Find(L"lbl_dl_stat")->SetAttribute(L"style", L"lbl_dl_stat_err");
  EXPECT_EQ(Find(L"lbl_dl_stat")->GetText(), L"Download failed");
  // Each of the three bottom panels of the progress page is checked in turn; the check page's
  // panels follow below in the same way.
  for (int panel = 0; panel < 3; ++panel) {
    SkinUI::ControlCast<CTabLayoutUI>(Find(L"tab_bottom"))->SelectPage(panel);
    EXPECT_EQ(Untranslated(), std::vector<std::string>{}) << panel;
  }
  ShowPage(0);
  for (int panel = 0; panel < 3; ++panel) {
    SkinUI::ControlCast<CTabLayoutUI>(Find(L"tab_check_bottom"))->SelectPage(panel);
    EXPECT_EQ(Untranslated(), std::vector<std::string>{}) << panel;
  }
}

TEST_F(LanguageWindowTest, TraditionalChineseAndTheSkinsOwnTexts) {
  struct Case {
    Language language;
    const wchar_t* next;
    const wchar_t* intro;
  };
  const Case cases[] = {
      {Language::kTraditionalChinese, L"確認，下一步", L"智慧對話"},
      {Language::kSimplifiedChinese, L"确认，下一步", L"智能对话"},
  };
  // Between languages the window is closed and the test waits until it is gone, so the next OpenIn
  // builds it anew. The Simplified Chinese case checks that the skin's own texts show without any
  // language file.
  for (const Case& c : cases) {
    OpenIn(c.language);
    EXPECT_EQ(Find(L"btn_go_step1")->GetText(), c.next);
    const auto shown = Shown();
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const auto& s) { return s.second == c.intro; }));
    wnd_->PostClose(1);
    ASSERT_TRUE(PumpUntil([&] { return Gone(); }));
  }
}

}  // namespace
}  // namespace installer
