#include "check/matching.h"

#include <regex>

#include "common/log/log.h"

namespace check {
namespace {

struct Texts {
  const char* label;
  const char* local;
  const char* remote;
};
constexpr Texts kCpu{"CWebInstWnd::MatchCPU", "strLocalCPU:", "strRemoteCPU:"};
constexpr Texts kGraphic{"CWebInstWnd::MatchGraphic", "strLocalGraphic:", "strRemoteGraphic:"};

// The standard traits read the numbers of a pattern ("{3}", "\x41") through a
// string stream; these read the digit themselves, with the same results, so the
// installer does not carry the stream library for its matcher alone.
struct PatternTraits : std::regex_traits<wchar_t> {
  int value(wchar_t c, int radix) const {
    int v = -1;
    if (c >= L'0' && c <= L'9') v = c - L'0';
    else if (c >= L'a' && c <= L'f') v = c - L'a' + 10;
    else if (c >= L'A' && c <= L'F') v = c - L'A' + 10;
    return v < radix ? v : -1;
  }
};
using Pattern = std::basic_regex<wchar_t, PatternTraits>;

// __polynomial (a libstdc++ extension, the library of both builds) runs the
// breadth-first matcher, whose time grows with name and pattern length only:
// the default depth-first matcher takes exponential time on patterns such as
// "(.*.*)*z" and would hold the window worker for good. The price is that
// back-references are refused as complex patterns, and so fit nothing.
Pattern Compile(const std::wstring& lowered) {
  return Pattern(lowered, std::regex_constants::ECMAScript | std::regex_constants::__polynomial);
}

bool Search(const std::wstring& name, const std::wstring& pattern, const Texts& t) {
  try {
    return std::regex_search(name, Compile(pattern));
  } catch (const std::regex_error& e) {
    PLOG_AS(plog::error, t.label) << "bad pattern " << pattern << ": " << e.what();
    return false;
  }
}

bool Match(const std::vector<std::wstring>& local, const std::vector<std::wstring>& patterns,
           const Texts& t) {
  bool result = false;
  for (const std::wstring& raw : local) {
    const std::wstring name = NormaliseName(raw);
    PLOG_AS(plog::info, t.label) << t.local << name;
    for (const std::wstring& p : patterns) {
      const std::wstring pattern = LowerAscii(p);
      PLOG_AS(plog::info, t.label) << t.remote << pattern;
      if (Search(name, pattern, t)) {
        result = true;
        break;
      }
    }
  }
  return result;
}

}  // namespace

std::optional<PatternRefusal> RefusePattern(const std::wstring& pattern) {
  try {
    Compile(LowerAscii(pattern));
    return std::nullopt;
  } catch (const std::regex_error& e) {
    PatternRefusal::Kind kind = PatternRefusal::kSyntax;
    if (e.code() == std::regex_constants::error_complexity) kind = PatternRefusal::kBackReference;
    else if (e.code() == std::regex_constants::error_space) kind = PatternRefusal::kTooLarge;
    return PatternRefusal{kind, e.what()};
  }
}

std::wstring LowerAscii(std::wstring text) {
  for (wchar_t& c : text)
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  return text;
}

std::wstring NormaliseName(const std::wstring& name) {
  std::wstring out;
  out.reserve(name.size() + 8);
  for (wchar_t c : name) {
    if (c == L'\u00AE') out += L"(R)";
    else if (c == L'\u2122') out += L"(TM)";
    else out += c;
  }
  return LowerAscii(std::move(out));
}

bool MatchCPU(std::vector<std::wstring> local, std::vector<std::wstring> patterns) {
  return Match(local, patterns, kCpu);
}

bool MatchGraphic(std::vector<std::wstring> local, std::vector<std::wstring> patterns) {
  return Match(local, patterns, kGraphic);
}

std::vector<int> FittingModels(const std::vector<ModelEvnConfig>& models,
                               const std::vector<std::wstring>& cpus,
                               const std::vector<std::wstring>& videos) {
  std::vector<int> fit;
  for (size_t i = 0; i < models.size(); ++i) {
    const ModelEvnConfig& m = models[i];
    bool ok = false;
    if (m.cpu && m.graphic) ok = MatchCPU(cpus, *m.cpu) && MatchGraphic(videos, *m.graphic);
    else if (m.cpu) ok = MatchCPU(cpus, *m.cpu);
    else if (m.graphic) ok = MatchGraphic(videos, *m.graphic);
    if (ok) fit.push_back(static_cast<int>(i));
  }
  return fit;
}

}  // namespace check
