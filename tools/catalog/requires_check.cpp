/*
 * Checks a published "requires" document the way the installer reads it, and turns what the
 * installer would do into findings. CheckRequirements first runs the installer's own parser; if it
 * throws, one rejection finding records why. It then parses the body again independently, with the
 * same strictness, and walks each variant. Each variant's title, "cpu" and "graphic" pattern lists
 * (through LintPattern), memory, and configuration address (through CheckAddress) are checked.
 * Each finding gets a place built by Where, which callers overwrite when a pattern index or an
 * address's own place is meant.
 */
#include "tools/catalog/requires_check.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>

#include "check/matching.h"
#include "common/base/strings.h"
#include "tools/catalog/pattern_lint.h"

namespace catalog {
namespace {

using nlohmann::json;

// 1 MiB. A non-zero memory need below this is flagged as likely not written in bytes.
constexpr uint64_t kSmallestPlausibleMemory = 1ull << 20;

Finding Make(Severity severity, std::string code, long element, const std::string& key,
             std::string message) {
  Finding f;
  f.severity = severity;
  f.code = std::move(code);
  f.element = element;
  f.key = key;
  // Callers overwrite this place when they need a pattern index, or the whole document.
  f.where = Where("requires", element, key);
  f.message = std::move(message);
  return f;
}

Finding Rejection(const std::exception& e) {
  const std::string why = std::string("the installer rejects the whole list (") + e.what() +
                          "): every machine gets code 3, \"RequestModelEvnConfig FAIL\"";
  // Only a DocumentError carries an element and a key; any other exception becomes "not-json" with
  // no place.
  const auto* d = dynamic_cast<const DocumentError*>(&e);
  if (!d) {
    Finding f = Make(Severity::kError, "not-json", -1, "", why);
    f.where.clear();
    return f;
  }
  // The key of the list itself or of the top level says where, not which key.
  const long element = d->element();
  // A rejection of the top level or of the list's shape names no key.
  const bool shape = d->key() == "document" || d->key() == "requires";
  Finding f = Make(Severity::kError, "rejected", element, shape ? "" : d->key(), why);
  // Example: key "requires" with element -1 gives both where and key "requires", rather than an
  // empty key.
  if (d->key() == "requires" && element < 0) f.where = f.key = "requires";
  if (d->key() == "document") f.where.clear();
  return f;
}

// One "cpu" or "graphic" list. True when some pattern can fit at all.
void CheckPatterns(long element, const char* key, const json& list, const char* nameKind,
                   std::vector<Finding>& out) {
  if (!list.is_array()) return;  // the parser has said so
  if (list.empty()) {
    out.push_back(Make(Severity::kError, "never-fits", element, key,
                       fmt::format("\"{}\" is an empty array: no {} name can fit, so no machine is "
                                   "offered this variant; leave the key out to state no requirement",
                                   key, nameKind)));
    return;
  }
  // Counts refused string entries only. Entries that are not strings are skipped and not counted,
  // so "never-fits" needs every entry to be a refused string.
  size_t refused = 0;
  for (size_t j = 0; j < list.size(); ++j) {
    if (!list[j].is_string()) continue;
    const std::string served = list[j].get<std::string>();
    const std::wstring pattern = base::Utf8ToWide(served);
    if (check::RefusePattern(pattern)) ++refused;
    for (PatternNote& n : LintPattern(pattern, nameKind)) {
      Finding f = Make(n.severity, std::move(n.code), element, key, std::move(n.message));
      // The place names the pattern's index, for example "requires[1].cpu[0]".
      f.where = Where("requires", element, key, static_cast<long>(j));
      // Keeps the pattern's UTF-8 text as served, not the wide-string conversion.
      f.pattern = served;
      out.push_back(std::move(f));
    }
  }
  if (refused == list.size())
    out.push_back(Make(Severity::kError, "never-fits", element, key,
                       fmt::format("the installer refuses every pattern of \"{}\", so no machine is "
                                   "offered this variant",
                                   key)));
}

void CheckMemory(long element, const json& v, std::vector<Finding>& out) {
  if (!v.is_number()) return;
  // The dump quotes the number as it was served.
  const auto text = v.dump();
  if (v.is_number_float()) {
    const double d = v.get<double>();
    // A non-finite value returns without a finding; only a negative one is reported.
    if (d < 0 || !std::isfinite(d)) {
      if (d < 0)
        out.push_back(Make(Severity::kError, "memory-negative", element, "memory",
                           fmt::format("memory {} is negative: the installer reads it as an "
                                       "unsigned count far above any machine's memory, so a "
                                       "machine that fits gets code 5, \"GetMemorySize FAIL\"",
                                       text)));
      return;
    }
    // Example: 1.5 is reported as read as 1.
    if (d != std::trunc(d))
      out.push_back(Make(Severity::kWarning, "memory-fraction", element, "memory",
                         fmt::format("memory {} is not a whole number of bytes: the installer "
                                     "reads {}",
                                     text, static_cast<uint64_t>(std::trunc(d)))));
    return;
  }
  // nlohmann keeps negative integers signed, and non-negative ones fit unsigned. Example: -1 is
  // shown as read as 18446744073709551615 bytes.
  if (v.is_number_integer() && !v.is_number_unsigned() && v.get<int64_t>() < 0) {
    out.push_back(Make(Severity::kError, "memory-negative", element, "memory",
                       fmt::format("memory {} is negative: the installer reads it as {} bytes, so "
                                   "a machine that fits gets code 5, \"GetMemorySize FAIL\"",
                                   text, static_cast<uint64_t>(v.get<int64_t>()))));
    return;
  }
  // Only non-negative integers reach this point.
  const uint64_t bytes = v.get<uint64_t>();
  // Zero states no need and passes. 8 (meant as GiB) warns; 8589934592 passes.
  if (bytes > 0 && bytes < kSmallestPlausibleMemory)
    out.push_back(Make(Severity::kWarning, "memory-tiny", element, "memory",
                       fmt::format("memory is counted in bytes: this variant needs {} bytes; 8 GiB "
                                   "is written 8589934592",
                                   bytes)));
}

void CheckModel(long element, const json& e, std::vector<Finding>& out) {
  if (!e.is_object()) return;
  // Only an empty string title is reported; a missing or non-string title is not.
  if (auto it = e.find("title"); it != e.end() && it->is_string() && it->get<std::string>().empty())
    out.push_back(Make(Severity::kWarning, "empty-title", element, "title",
                       "the title is empty: the version page shows a blank option"));
  const auto cpu = e.find("cpu");
  const auto graphic = e.find("graphic");
  // Either key alone is enough; only when both are absent is the variant never offered.
  if (cpu == e.end() && graphic == e.end())
    out.push_back(Make(Severity::kError, "never-fits", element, "",
                       "the variant has neither \"cpu\" nor \"graphic\": the installer never "
                       "offers it"));
  if (cpu != e.end()) CheckPatterns(element, "cpu", *cpu, "processor", out);
  if (graphic != e.end()) CheckPatterns(element, "graphic", *graphic, "adapter", out);
  if (auto it = e.find("memory"); it != e.end()) CheckMemory(element, *it, out);
  if (auto it = e.find("download_config"); it != e.end() && it->is_string()) {
    // The place is "requires[i].download_config", and the text says what the installer does when
    // the address fails.
    for (Finding& f : CheckAddress(it->get<std::string>(), Where("requires", element, "download_config"),
                                   element, "download_config",
                                   "the configuration request for this variant fails (code 3, "
                                   "\"RequestConfig FAIL\", when it is the first that fits)"))
      out.push_back(std::move(f));
  }
}

// The prefix must already be lower-case; only `text` is folded.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

std::vector<Finding> CheckAddress(const std::string& address, const std::string& where,
                                  long element, const std::string& key, const std::string& what) {
  std::vector<Finding> out;
  auto add = [&](Severity s, const char* code, std::string message) {
    Finding f = Make(s, code, element, key, std::move(message));
    f.where = where;
    out.push_back(std::move(f));
  };
  size_t hostStart = 0;
  // The scheme is matched without regard to case; hostStart is the length of its prefix, 7 or 8.
  if (StartsWithNoCase(address, "http://")) hostStart = 7;
  else if (StartsWithNoCase(address, "https://")) hostStart = 8;
  if (hostStart == 0 || hostStart >= address.size() || address[hostStart] == '/' ||
      address[hostStart] == '?' || address[hostStart] == '#') {
    add(Severity::kError, "not-http-address",
        fmt::format("\"{}\" is not an http or https address: {}", address, what));
    return out;
  }
  bool unsafe = false;
  // Flags any byte that is a space or below, or DEL and above, which includes every byte of a
  // non-ASCII UTF-8 character.
  for (unsigned char c : address)
    if (c <= 0x20 || c >= 0x7F) unsafe = true;
  if (unsafe)
    add(Severity::kWarning, "address-not-encoded",
        "the address holds spaces, control or non-ASCII characters: the installer sends it "
        "as given, nothing is URL-encoded; write them %-encoded");
  // The query and fragment checks apply only to configuration addresses, where the messages say
  // the installer appends its own query.
  if (key == "download_config") {
    if (address.find('?') != std::string::npos)
      add(Severity::kWarning, "address-has-query",
          "the installer appends \"?a=..&u=..&v=..&t=0\" whatever the address holds, so this "
          "address gets a second \"?\"");
    if (address.find('#') != std::string::npos)
      add(Severity::kWarning, "address-has-fragment",
          "the query the installer appends lands after \"#\", so the service never sees it");
  }
  return out;
}

RequirementsCheck CheckRequirements(std::string_view body) {
  RequirementsCheck result;
  try {
    // If this throws, `accepted` stays false, and the findings below still come from the
    // independent parse.
    result.models = ParseRequirements(body);
    result.accepted = true;
  } catch (const std::exception& e) {
    result.findings.push_back(Rejection(e));
  }
  // The same strictness as the installer: one value, no comments.
  const json doc = json::parse(body.begin(), body.end(), nullptr, false, false);
  if (!doc.is_object()) return result;
  const auto list = doc.find("requires");
  if (list == doc.end() || !list->is_array()) return result;
  // An empty list is an error by itself; the loop below then checks no variant.
  if (list->empty()) {
    Finding f = Make(Severity::kError, "no-variant", -1, "requires",
                     "the list has no variant: every machine gets code 4, "
                     "\"GetRequestModelEvnIdx FAIL\"");
    f.where = "requires";
    result.findings.push_back(std::move(f));
  }
  // Element numbers are positions in the served list, so a finding's index matches the variant the
  // installer would number.
  for (size_t i = 0; i < list->size(); ++i) CheckModel(static_cast<long>(i), (*list)[i], result.findings);
  return result;
}

}  // namespace catalog
