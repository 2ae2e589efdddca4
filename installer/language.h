#pragma once
// The language the installer speaks: Simplified Chinese (the skin's and the
// program's own texts), Traditional Chinese or English, chosen once at start
// from the user's display language or the "/lang=" switch. Only what the user
// reads changes with it: the log, the usage events, the requests and the
// package installer's command line are the same in every language.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/core/text_table.h"

namespace installer {

enum class Language { kSimplifiedChinese, kTraditionalChinese, kEnglish };

// "zh-CN", "zh-TW" or "en-US".
std::wstring_view LanguageTag(Language language);

// The language for a Windows display language id (LANGID): Chinese of Taiwan,
// Hong Kong or Macao (or Traditional Chinese without a region) is Traditional
// Chinese, any other Chinese is Simplified, anything else English.
Language LanguageOfLangId(uint16_t langId);

// The user's choice: the last "/lang=zh-CN|zh-TW|en-US" among the program's
// arguments (after its name; letters in any case), else `uiLangId`'s
// language. A switch with another value is logged at WARN and ignored.
Language ChooseLanguage(uint16_t uiLangId, const std::vector<std::wstring>& programArgs);

// The package file of the language's texts ("lang\en-US.xml"); empty for
// Simplified Chinese, whose texts are the skin's own.
std::wstring LanguageFile(Language language);

// The language's texts from the registered skin package; null for Simplified
// Chinese, and (logged at WARN) when the file is missing or unreadable, so
// the skin's own texts show.
std::shared_ptr<const SkinUI::TextTable> LoadLanguageTexts(Language language);

}  // namespace installer
