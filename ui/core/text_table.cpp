/*
 * Turns a language file's <Text> entries into a key-to-text map and looks texts up in it. An entry
 * is accepted only if its value is non-empty and keeps both the key's ordered placeholders and its
 * total brace counts.
 */
#include "ui/core/text_table.h"

#include <algorithm>
#include <utility>

#include "common/base/strings.h"
#include "ui/markup/markup_reader.h"

namespace SkinUI {

std::vector<std::wstring_view> Placeholders(std::wstring_view text) {
  std::vector<std::wstring_view> out;
  // From each '{' the scan finds the next '}' and takes the text between them, braces included. It
  // then resumes after that '}'. An unclosed '{' ends the scan: "a{}b{a}c{/a}{" gives "{}", "{a}",
  // "{/a}".
  for (size_t open = text.find(L'{'); open != std::wstring_view::npos; open = text.find(L'{', open + 1)) {
    const size_t close = text.find(L'}', open);
    if (close == std::wstring_view::npos) break;
    out.push_back(text.substr(open, close - open + 1));
    open = close;
  }
  return out;
}

TextTable TextTable::Read(std::string_view utf8, std::vector<std::string>& problems) {
  TextTable table;
  const MarkupResult markup = ReadMarkup(utf8);
  if (!markup.root) {
    problems.push_back(markup.error + " (line " + std::to_string(markup.line) + ")");
    return table;
  }
  if (markup.root->name != L"Language") {
    problems.push_back("the root element is not Language");
    return table;
  }
  if (const std::wstring* tag = markup.root->Attribute(L"tag")) table.m_tag = *tag;
  for (const MarkupNode& node : markup.root->children) {
    const std::wstring* key = node.Attribute(L"key");
    const std::wstring* value = node.Attribute(L"value");
    if (node.name != L"Text" || !key || !value) {
      problems.push_back("an entry that is not <Text key value>");
      continue;
    }
    // Counting braces catches strays that Placeholders ignores. For example, "Done: {} {" has the
    // same placeholders as "已完成：{}" but one more '{'.
    const auto braces = [](std::wstring_view text) {
      return std::pair(std::count(text.begin(), text.end(), L'{'), std::count(text.begin(), text.end(), L'}'));
    };
    if (value->empty() || Placeholders(*key) != Placeholders(*value) || braces(*key) != braces(*value)) {
      problems.push_back("text for \"" + base::WideToUtf8(*key) + "\" refused: empty or its placeholders differ");
      continue;
    }
    // A later entry with the same key replaces the earlier one.
    table.m_texts.insert_or_assign(*key, *value);
  }
  return table;
}

std::wstring_view TextTable::Translate(std::wstring_view text) const {
  const auto it = m_texts.find(text);
  // A text missing from the table is returned as given.
  return it == m_texts.end() ? text : std::wstring_view(it->second);
}

}  // namespace SkinUI
