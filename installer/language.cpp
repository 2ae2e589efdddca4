/*
 * Maps a Windows display language id or a "/lang=" switch to one of three languages, and maps that
 * language to a text file in the skin package and a loaded text table. ChooseLanguage starts from
 * LanguageOfLangId and lets each recognised switch overwrite that result. LanguageFile builds the
 * path from LanguageTag, and LoadLanguageTexts reads that path from the registered resource
 * package. Simplified Chinese has no file, so for it these steps end in an empty name or a null
 * table.
 */
#include "installer/language.h"

#include <algorithm>
#include <cwctype>

#include "common/base/strings.h"
#include "common/log/log.h"
#include "ui/package/resource_package.h"

namespace installer {
namespace {

// Primary-language value of a LANGID, held in its low 10 bits, for Chinese.
constexpr uint16_t kLangChinese = 0x04;
// Sub-languages of Chinese that write Traditional characters: Taiwan, Hong
// Kong, Macao, and the region-free Traditional id (0x7C04).
constexpr uint16_t kTraditionalSubLanguages[] = {0x01, 0x03, 0x05, 0x1F};

// Compared case-insensitively against the start of each argument; whatever follows it is taken as
// the tag.
constexpr std::wstring_view kSwitch = L"/lang=";

// Lengths must match first, then each wchar_t is compared after towlower, so "/LANG=" matches
// kSwitch.
bool EqualsIgnoringCase(std::wstring_view a, std::wstring_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
           return std::towlower(x) == std::towlower(y);
         });
}

}  // namespace

// Simplified Chinese and any value outside the enum both fall through to the final return.
std::wstring_view LanguageTag(Language language) {
  switch (language) {
    case Language::kTraditionalChinese:
      return L"zh-TW";
    case Language::kEnglish:
      return L"en-US";
    case Language::kSimplifiedChinese:
      break;
  }
  return L"zh-CN";
}

Language LanguageOfLangId(uint16_t langId) {
  // The low 10 bits are the primary language and the top 6 bits the sub-language. 0x0C04 gives
  // Chinese with sub 3, which is Traditional. 0x1004 gives sub 4, which is Simplified. 0x0409
  // fails this test and is English.
  if ((langId & 0x3FF) != kLangChinese) return Language::kEnglish;
  const uint16_t sub = static_cast<uint16_t>(langId >> 10);
  const bool traditional = std::find(std::begin(kTraditionalSubLanguages), std::end(kTraditionalSubLanguages),
                                     sub) != std::end(kTraditionalSubLanguages);
  return traditional ? Language::kTraditionalChinese : Language::kSimplifiedChinese;
}

Language ChooseLanguage(uint16_t uiLangId, const std::vector<std::wstring>& programArgs) {
  Language chosen = LanguageOfLangId(uiLangId);
  // Starts at 1 to skip the program's name. A later match overwrites an earlier one, so the last
  // valid switch wins.
  for (size_t i = 1; i < programArgs.size(); ++i) {
    const std::wstring_view arg = programArgs[i];
    if (arg.size() < kSwitch.size() || !EqualsIgnoringCase(arg.substr(0, kSwitch.size()), kSwitch)) continue;
    const std::wstring_view tag = arg.substr(kSwitch.size());
    bool known = false;
    for (Language language : {Language::kSimplifiedChinese, Language::kTraditionalChinese, Language::kEnglish}) {
      if (EqualsIgnoringCase(tag, LanguageTag(language))) {
        chosen = language;
        known = true;
      }
    }
    if (!known) PLOG_WARNING << "unknown language switch " << arg << ", ignored";
  }
  return chosen;
}

std::wstring LanguageFile(Language language) {
  if (language == Language::kSimplifiedChinese) return {};
  return L"lang\\" + std::wstring(LanguageTag(language)) + L".xml";
}

std::shared_ptr<const SkinUI::TextTable> LoadLanguageTexts(Language language) {
  const std::wstring file = LanguageFile(language);
  if (file.empty()) return nullptr;
  const auto bytes = SkinUI::ReadResourceFile(file);
  if (!bytes) {
    PLOG_WARNING << "language file " << file << " not in the skin package";
    return nullptr;
  }
  std::vector<std::string> problems;
  auto table = std::make_shared<SkinUI::TextTable>(SkinUI::TextTable::Read(
      std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), problems));
  for (const std::string& problem : problems) PLOG_WARNING << "language file " << file << ": " << problem;
  // A table with no entries counts as no translation, so the skin's own texts stay.
  if (table->Size() == 0) return nullptr;
  return table;
}

}  // namespace installer
