#pragma once
// The texts of one language. Each is keyed by its Simplified Chinese original,
// the text the skin's markup and the program are written with, so a control
// built with a table shows the table's text and, without one or for a text
// the table lacks, its own.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace SkinUI {

class TextTable {
 public:
  // Reads a language file of the skin package:
  //   <Language tag="en-US"><Text key="立即安装" value="Install now"/>...</Language>
  // An entry whose value is empty or does not keep its key's placeholders
  // ("{}", "{a}", "{/a}" and the like, in the same order, and no other
  // brace) is left out, so a faulty translation shows the original rather
  // than breaking a formatted text: a translated format pattern formats
  // whenever its key does. Each refusal and a file that cannot be read add a
  // line to `problems`.
  static TextTable Read(std::string_view utf8, std::vector<std::string>& problems);

  // `text` in this language, or `text` itself. The view lives as long as the
  // table, or as `text`.
  std::wstring_view Translate(std::wstring_view text) const;
  size_t Size() const { return m_texts.size(); }
  const std::wstring& Tag() const { return m_tag; }

 private:
  std::wstring m_tag;
  std::map<std::wstring, std::wstring, std::less<>> m_texts;
};

// The brace-enclosed placeholders of `text` in order ("{}", "{a}", ...).
std::vector<std::wstring_view> Placeholders(std::wstring_view text);

}  // namespace SkinUI
