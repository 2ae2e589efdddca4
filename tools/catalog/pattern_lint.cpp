/*
 * Reads a served processor or adapter pattern the way the installer will treat it, and returns
 * notes wherever that differs from how the pattern reads. LintPattern first asks the installer's
 * matcher whether it refuses the pattern. It then walks the text once, tracking escapes and
 * character classes, to flag upper-case escapes and classes, groups of plain text, and the ® and ™
 * symbols. Last, for a pattern the matcher accepts, it tries a few fixed names to find out whether
 * the pattern matches every name.
 */
#include "tools/catalog/pattern_lint.h"

#include <fmt/format.h>

#include <cwctype>

#include "check/matching.h"
#include "common/base/strings.h"

namespace catalog {
namespace {

// Only ASCII A-Z counts, the same letters the installer lower-cases.
bool IsUpper(wchar_t c) { return c >= L'A' && c <= L'Z'; }
// A group whose content uses only these characters is read as literal text; any other character,
// such as '|', '.' or '\\', keeps GroupNote silent.
bool IsPlainLiteral(wchar_t c) {
  return (c >= L'a' && c <= L'z') || IsUpper(c) || (c >= L'0' && c <= L'9') || c == L' ';
}

std::string Utf8(std::wstring_view text) { return base::WideToUtf8(text); }

// What an escaped letter becomes once lower-cased, where a publisher would not expect it.
std::string UpperEscapeMessage(wchar_t letter) {
  // Only meaningful for A-Z; callers pass only letters that IsUpper accepted, or 'C'. Example: 'N'
  // gives 'n', described as a line feed.
  const wchar_t lower = static_cast<wchar_t>(letter - L'A' + L'a');
  // These four negated escapes get advice of their own, because lower-casing turns each one into
  // its opposite.
  switch (letter) {
    case L'D':
      return "\\D (not a digit) is compiled as \\d (a digit): the installer lower-cases every "
             "pattern; write [^0-9] for a character that is not a digit";
    case L'S':
      return "\\S (not a space) is compiled as \\s (a space): the installer lower-cases every "
             "pattern; write [^\\s] for a character that is not a space";
    case L'W':
      return "\\W (not a word character) is compiled as \\w (a word character): the installer "
             "lower-cases every pattern; write [^\\w] for a character that is not a word character";
    case L'B':
      return "\\B (not a word boundary) is compiled as \\b (a word boundary): the installer "
             "lower-cases every pattern; write (?!\\b) for a place that is not a word boundary";
    default:
      break;
  }
  const char* meaning = "an escaped letter";
  // Other letters are described by what their lower-case escape means; a letter not listed gets
  // the generic wording.
  switch (lower) {
    case L'n': meaning = "a line feed"; break;
    case L't': meaning = "a tab"; break;
    case L'r': meaning = "a carriage return"; break;
    case L'f': meaning = "a form feed"; break;
    case L'v': meaning = "a vertical tab"; break;
    case L'x': meaning = "the start of a hexadecimal escape"; break;
    case L'u': meaning = "the start of a Unicode escape"; break;
    case L'c': meaning = "the start of a control escape"; break;
    default: break;
  }
  return fmt::format("\\{} is compiled as \\{} ({}): the installer lower-cases every pattern",
                     static_cast<char>(letter), static_cast<char>(lower), meaning);
}

// Index of the ")" that closes the group opened at `open`, or npos.
size_t GroupEnd(const std::wstring& p, size_t open) {
  // The '(' at `open` raises depth to 1, and the scan returns at the ')' that brings it back to 0.
  // Example: in "(a(b)c)" with open 0, the result is 6.
  int depth = 0;
  bool inClass = false;
  for (size_t i = open; i < p.size(); ++i) {
    const wchar_t c = p[i];
    if (c == L'\\') {
      // Skips the escaped character, so "\)" neither closes a group nor opens one.
      ++i;
    } else if (inClass) {
      if (c == L']') inClass = false;
    } else if (c == L'[') {
      inClass = true;
    } else if (c == L'(') {
      ++depth;
    } else if (c == L')' && --depth == 0) {
      return i;
    }
  }
  return std::wstring::npos;
}

void GroupNote(const std::wstring& content, std::vector<PatternNote>& notes) {
  // "()" gets no note.
  if (content.empty()) return;
  for (wchar_t c : content)
    if (!IsPlainLiteral(c)) return;
  const std::wstring lower = check::LowerAscii(content);
  const std::string text = Utf8(content);
  // After lower-casing, "(R)", "(TM)" or "(C)" becomes a group matching just "r", "tm" or "c", so
  // the bracketed mark in a lower-cased name is never required; this is an error rather than a
  // warning.
  if (lower == L"r" || lower == L"tm" || lower == L"c") {
    notes.push_back({Severity::kError, "unescaped-symbol-group",
                     fmt::format("\"({0})\" is a group, so it matches \"{1}\", never the \"({1})\" "
                                 "that names carry for the symbol; write \\({0}\\)",
                                 text, Utf8(lower))});
  } else {
    notes.push_back({Severity::kWarning, "literal-group",
                     fmt::format("\"({0})\" is a group, so it matches \"{1}\" without the brackets; "
                                 "write \\({0}\\) to match the brackets",
                                 text, Utf8(lower))});
  }
}

void RefusalNote(const check::PatternRefusal& r, std::vector<PatternNote>& notes) {
  switch (r.kind) {
    case check::PatternRefusal::kBackReference:
      notes.push_back({Severity::kError, "back-reference",
                       "the installer's matcher refuses back-references (\\1 to \\9), so this "
                       "pattern fits nothing; write the repeated text out"});
      break;
    case check::PatternRefusal::kTooLarge:
      notes.push_back({Severity::kError, "too-large",
                       "the pattern needs more states than the installer's matcher allows, so it "
                       "fits nothing; use smaller repeat counts or split it into several patterns"});
      break;
    case check::PatternRefusal::kSyntax:
      notes.push_back({Severity::kError, "refused",
                       "the installer cannot compile this pattern once it is lower-cased (" +
                           r.what + "), so it fits nothing"});
      break;
  }
}

bool MatchesAnyName(const std::wstring& pattern) {
  // The pattern must be found in all six probes, from the empty text to two realistic names, to
  // count as matching everything; anchored patterns such as "^$" fail on the non-empty ones.
  for (const wchar_t* name : {L"", L" ", L"x", L"!", L"Intel(R) Core(TM) i7-9700 CPU @ 3.00GHz",
                              L"NVIDIA GeForce RTX 3060"})
    if (!check::MatchCPU({name}, {pattern})) return false;
  return true;
}

}  // namespace

std::vector<PatternNote> LintPattern(const std::wstring& p, const char* nameKind) {
  std::vector<PatternNote> notes;
  // An empty pattern needs no other check.
  if (p.empty()) {
    notes.push_back({Severity::kWarning, "empty-pattern",
                     fmt::format("an empty pattern is found in every name: any machine that "
                                 "reports at least one {} name fits this list",
                                 nameKind)});
    return notes;
  }
  const std::optional<check::PatternRefusal> refusal = check::RefusePattern(p);
  // The refusal note comes first; the text checks below still run on a refused pattern.
  if (refusal) RefusalNote(*refusal, notes);

  bool inClass = false, classUpper = false, symbol = false;
  size_t classStart = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const wchar_t c = p[i];
    if (c == L'\\') {
      // A trailing backslash ends the scan.
      if (i + 1 >= p.size()) break;
      const wchar_t d = p[i + 1];
      // \cX names a control character whatever the case of X.
      if ((d == L'c' || d == L'C') && i + 2 < p.size() && iswalpha(p[i + 2])) {
        if (d == L'C') notes.push_back({Severity::kWarning, "upper-case-escape", UpperEscapeMessage(d)});
        i += 2;
        continue;
      }
      // Any escape whose letter is upper-case is reported, for example "\D"; lower-case letters
      // and escaped punctuation pass.
      if (IsUpper(d)) notes.push_back({Severity::kWarning, "upper-case-escape", UpperEscapeMessage(d)});
      ++i;
      continue;
    }
    if (inClass) {
      if (c == L']') {
        inClass = false;
        // One note per class that holds at least one capital: "[A-Z]" is reported as compiled
        // "[a-z]".
        if (classUpper) {
          const std::wstring cls = p.substr(classStart, i + 1 - classStart);
          notes.push_back({Severity::kWarning, "upper-case-class",
                           fmt::format("{} is compiled as {}: the installer lower-cases every "
                                       "pattern, and names too, so a class cannot tell capitals "
                                       "from small letters",
                                       Utf8(cls), Utf8(check::LowerAscii(cls)))});
        }
      } else if (IsUpper(c)) {
        classUpper = true;
      }
      continue;
    }
    if (c == L'[') {
      inClass = true;
      classUpper = false;
      classStart = i;
    } else if (c == L'(' && !(i + 1 < p.size() && p[i + 1] == L'?')) {
      const size_t end = GroupEnd(p, i);
      // A group that a back-reference repeats is meant as a group.
      const bool backReference = refusal && refusal->kind == check::PatternRefusal::kBackReference;
      // A group with no closing ")" gets no note.
      if (end != std::wstring::npos && !backReference) GroupNote(p.substr(i + 1, end - i - 1), notes);
    } else if ((c == L'\u00AE' || c == L'\u2122') && !symbol) {
      symbol = true;
      notes.push_back({Severity::kError, "symbol-in-pattern",
                       "names never hold \"®\" or \"™\": the installer turns them into \"(R)\" and "
                       "\"(TM)\" before matching; write \\(R\\) or \\(TM\\)"});
    }
  }
  // A pattern that matches the empty text anywhere is found in every name; the
  // probes keep anchored ones such as "^$" out.
  if (!refusal && MatchesAnyName(p))
    notes.push_back({Severity::kWarning, "matches-everything",
                     fmt::format("this pattern also matches the empty text, so it is found in every "
                                 "name: any machine that reports at least one {} name fits this list",
                                 nameKind)});
  // Notes come in a fixed order: the refusal first, then the text notes in order of position, then
  // matches-everything; a refused pattern skips the probe.
  return notes;
}

}  // namespace catalog
