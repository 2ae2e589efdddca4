/*
 * Runs the three qira-catalog commands over streams the caller supplies. RunCatalog hands the
 * arguments to ParseArgs, then dispatches to RunCheck, RunFit or RunVerify. Each of these reads
 * its document with ReadSource, passes the body to a checker, and writes either a text report or
 * one indented JSON object to `out`. The check and verify commands share PrintFindings and
 * CountsJson and take their exit status from ExitStatus, while fit takes its status from the fit
 * code. ParseSize turns the --memory text into bytes, and ProgressLine keeps a rewritable download
 * line on `err` while verify fetches large package files.
 */
#include "tools/catalog/cli.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <map>

#include "check/machine_check.h"
#include "common/base/strings.h"
#include "tools/catalog/config_verify.h"
#include "tools/catalog/fit.h"
#include "tools/catalog/requires_check.h"
#include "tools/catalog/source.h"

#ifndef QIRA_VERSION_TEXT
// Fallback when the build does not define the version text; it seeds Options::version, which fit
// passes on as MachineProfile::versionText.
#define QIRA_VERSION_TEXT "0.0.0.0"
#endif

namespace catalog {
namespace {

using nlohmann::json;

// Printed to `out` for a help request and to `err` after any command line that ParseArgs refuses.
constexpr const char* kUsage =
    "usage: qira-catalog check REQUIRES [--json]\n"
    "       qira-catalog fit REQUIRES --cpu NAME... --gpu NAME... --memory SIZE\n"
    "                        [--exe-name FILE] [--version TEXT] [--json]\n"
    "       qira-catalog verify CONFIG [--json]\n"
    "REQUIRES and CONFIG are files or http(s) addresses. Exit status: 0 clean,\n"
    "1 warnings only, 2 errors (fit: 0 the machine gets the product, 1 code 4 or 5,\n"
    "2 the list is rejected).\n";

// Filled by ParseArgs. `memory` is required only for fit, and exeName and version keep their
// defaults unless the matching option overrides them.
struct Options {
  std::string command;
  std::string source;
  bool json = false;
  std::vector<std::string> cpus, gpus;
  std::optional<std::string> memory;
  std::string exeName = "QIRASetup.exe";
  std::string version = QIRA_VERSION_TEXT;
};

// Empty when the command line is not understood; the reason goes to `err`.
std::optional<Options> ParseArgs(const std::vector<std::string>& args, std::ostream& err) {
  Options o;
  // Points at the list that collects bare words after --cpu or --gpu. Any value-taking option or
  // --json resets it, so a later bare word becomes the command or the source again. For example,
  // `fit R --cpu X Y --gpu Z --memory 16G` gives command fit, source R, cpus {X, Y} and gpus {Z}.
  std::vector<std::string>* names = nullptr;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument even when it starts with "--", so `--exe-name --json` stores
    // "--json" as the name. It fails only when there is no next argument.
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) return false;
      into = args[++i];
      return true;
    };
    if (a == "--json") {
      o.json = true;
      names = nullptr;
    } else if (a == "--cpu") {
      names = &o.cpus;
    } else if (a == "--gpu") {
      names = &o.gpus;
    } else if (a == "--memory") {
      std::string m;
      // The comma operator writes the message first and then returns nullopt; the same pattern is
      // used for every refusal below.
      if (!value(m)) return err << "--memory needs a size\n", std::nullopt;
      o.memory = m;
      names = nullptr;
    } else if (a == "--exe-name") {
      if (!value(o.exeName)) return err << "--exe-name needs a file name\n", std::nullopt;
      names = nullptr;
    } else if (a == "--version") {
      if (!value(o.version)) return err << "--version needs a version text\n", std::nullopt;
      names = nullptr;
    } else if (a.rfind("--", 0) == 0) {
      return err << "unknown option " << a << "\n", std::nullopt;
    } else if (names) {
      names->push_back(a);
    } else if (o.command.empty()) {
      o.command = a;
    } else if (o.source.empty()) {
      o.source = a;
    } else {
      return err << "unexpected argument " << a << "\n", std::nullopt;
    }
  }
  // Validation runs after the loop, so options may come before or after the command and the
  // source.
  if (o.command != "check" && o.command != "fit" && o.command != "verify")
    return err << (o.command.empty() ? "no command" : "unknown command " + o.command) << "\n",
           std::nullopt;
  if (o.source.empty()) return err << o.command << " needs a document\n", std::nullopt;
  if (o.command == "fit" && !o.memory) return err << "fit needs --memory\n", std::nullopt;
  return o;
}

// For example, 17179869184 gives "17179869184 bytes, 16.00 GiB".
std::string Gib(uint64_t bytes) {
  return fmt::format("{} bytes, {:.2f} GiB", bytes, static_cast<double>(bytes) / (1ull << 30));
}

std::string Utf8(const std::wstring& text) { return base::WideToUtf8(text); }

// A file path given on the command line need not be UTF-8: never fail on it.
std::string Dump(const json& j) { return j.dump(2, ' ', false, json::error_handler_t::replace); }

// Absent values become JSON null: a negative element, an empty key or a missing pattern.
json FindingJson(const Finding& f) {
  json j = {{"severity", SeverityText(f.severity)}, {"code", f.code}, {"where", f.where},
            {"message", f.message}};
  j["element"] = f.element >= 0 ? json(f.element) : json(nullptr);
  j["key"] = f.key.empty() ? json(nullptr) : json(f.key);
  j["pattern"] = f.pattern ? json(*f.pattern) : json(nullptr);
  return j;
}

// Writes one line per finding as "severity where pattern: message [code]", with the severity
// padded to seven columns and an empty `where` shown as "(document)". It ends with a summary line
// such as "1 error, 2 warnings", in which anything that is not kError counts as a warning.
void PrintFindings(const std::vector<Finding>& findings, std::ostream& out) {
  size_t errors = 0, warnings = 0;
  for (const Finding& f : findings) {
    (f.severity == Severity::kError ? errors : warnings)++;
    out << fmt::format("{:<7} {}", SeverityText(f.severity), f.where.empty() ? "(document)" : f.where);
    if (f.pattern) out << " " << json(*f.pattern).dump();
    out << ": " << f.message << " [" << f.code << "]\n";
  }
  out << fmt::format("{} error{}, {} warning{}\n", errors, errors == 1 ? "" : "s", warnings,
                     warnings == 1 ? "" : "s");
}

// The returned keys are merged into each command's object with update(). Warnings are the total
// minus the errors.
json CountsJson(const std::vector<Finding>& findings, int status) {
  json list = json::array();
  size_t errors = 0;
  for (const Finding& f : findings) {
    list.push_back(FindingJson(f));
    errors += f.severity == Severity::kError;
  }
  return {{"findings", list}, {"errors", errors}, {"warnings", findings.size() - errors},
          {"status", status}};
}

// Returns null when the list is absent, so that an absent list stays distinguishable from an empty
// array.
json Patterns(const std::optional<std::vector<std::wstring>>& list) {
  if (!list) return nullptr;
  json out = json::array();
  for (const auto& p : *list) out.push_back(Utf8(p));
  return out;
}

// A document that cannot be read is what the installer meets as a failed request.
Finding Unreadable(const Source& s, const char* consequence) {
  // `where` is left empty, so the text report shows "(document)" for this finding.
  Finding f;
  f.code = "unreadable";
  f.message = s.error + ": " + consequence;
  return f;
}

// Statuses below 400 add nothing. Otherwise the warning is inserted at the front so it leads the
// report, and it raises the exit status to at least 1.
void StatusNote(const Source& s, std::vector<Finding>& findings) {
  if (s.status < 400) return;
  Finding f;
  f.severity = Severity::kWarning;
  f.code = "http-status";
  f.message = fmt::format("the service answered status {}; the installer reads the body whatever "
                          "the status",
                          s.status);
  findings.insert(findings.begin(), f);
}

// The exit status follows the findings. An unreadable source becomes a single finding, and the
// variant list is then empty.
int RunCheck(const Options& o, std::ostream& out) {
  const Source s = ReadSource(o.source);
  RequirementsCheck c;
  if (s.ok) {
    c = CheckRequirements(s.body);
    StatusNote(s, c.findings);
  } else {
    c.findings.push_back(Unreadable(s, "every machine gets code 3, \"RequestModelEvnConfig FAIL\""));
  }
  // Computed once, before either output form, so that the JSON "status" and the return value
  // agree.
  const int status = ExitStatus(c.findings);
  if (o.json) {
    json variants = json::array();
    for (size_t i = 0; i < c.models.size(); ++i) {
      const ModelEvnConfig& m = c.models[i];
      variants.push_back({{"index", i}, {"title", Utf8(m.title)}, {"cpu", Patterns(m.cpu)},
                          {"graphic", Patterns(m.graphic)}, {"memory", m.memory},
                          {"download_config", Utf8(m.download_config)}});
    }
    // The command-specific keys come first; update() then adds findings, errors, warnings and
    // status.
    json j = {{"command", "check"}, {"source", o.source}, {"accepted", c.accepted},
              {"variants", variants}};
    j.update(CountsJson(c.findings, status));
    out << Dump(j) << "\n";
    return status;
  }
  // The text report prints the verdict, one entry per variant with memory in bytes and GiB, and
  // then the findings.
  out << "requirements list " << o.source << ": "
      << (c.accepted ? fmt::format("accepted, {} variant{}", c.models.size(),
                                   c.models.size() == 1 ? "" : "s")
                     : std::string("REJECTED"))
      << "\n";
  for (size_t i = 0; i < c.models.size(); ++i) {
    const ModelEvnConfig& m = c.models[i];
    out << fmt::format("  [{}] {}: cpu {}, graphic {}, memory {}\n      {}\n", i, Utf8(m.title),
                       Patterns(m.cpu).dump(), Patterns(m.graphic).dump(), Gib(m.memory),
                       Utf8(m.download_config));
  }
  PrintFindings(c.findings, out);
  return status;
}

std::vector<std::wstring> Wide(const std::vector<std::string>& names) {
  std::vector<std::wstring> out;
  for (const auto& n : names) out.push_back(base::Utf8ToWide(n));
  return out;
}

// The memory size is parsed before anything is read, so a bad --memory value returns kUsageError
// without fetching the list.
int RunFit(const Options& o, std::ostream& out, std::ostream& err) {
  const std::optional<uint64_t> memory = ParseSize(*o.memory);
  if (!memory) return err << "not a size: " << *o.memory << "\n", kUsageError;
  const Source s = ReadSource(o.source);
  RequirementsCheck c;
  if (s.ok) c = CheckRequirements(s.body);
  // A rejected list, or a source that could not be read, is reported as code 3
  // CHECK_REQUEST_FAILED with exactly one finding. That finding is the read failure or the check's
  // first finding.
  if (!c.accepted) {
    std::vector<Finding> rejected;
    if (!s.ok) rejected.push_back(Unreadable(s, "every machine gets code 3, \"RequestModelEvnConfig FAIL\""));
    else rejected.push_back(c.findings.front());
    if (o.json) {
      json j = {{"command", "fit"}, {"source", o.source}, {"code", check::CHECK_REQUEST_FAILED},
                {"name", CheckCodeName(check::CHECK_REQUEST_FAILED)},
                {"log", {"[CWebInstWnd::CheckSystemEnvCfgInfo] RequestModelEvnConfig FAIL"}}};
      // The exit status is fixed at 2 here, whatever the severity of the single finding.
      j.update(CountsJson(rejected, 2));
      out << Dump(j) << "\n";
    } else {
      out << "result: 3 CHECK_REQUEST_FAILED (the list is rejected)\n";
      PrintFindings(rejected, out);
    }
    return 2;
  }
  // Names arrive as UTF-8 from the command line and are widened before matching.
  MachineProfile p;
  p.cpus = Wide(o.cpus);
  p.videos = Wide(o.gpus);
  p.memory = *memory;
  p.exeName = base::Utf8ToWide(o.exeName);
  p.versionText = o.version;
  const FitResult r = Fit(c.models, p);
  // Only CHECK_OK gives 0; every other fit code gives 1.
  const int status = r.code == check::CHECK_OK ? 0 : 1;
  if (o.json) {
    json fitting = json::array();
    for (int i : r.fitting)
      fitting.push_back({{"index", i}, {"title", Utf8(c.models[static_cast<size_t>(i)].title)}});
    json cpus = json::array(), videos = json::array();
    for (const auto& n : r.cpus) cpus.push_back(Utf8(n));
    for (const auto& n : r.videos) videos.push_back(Utf8(n));
    json j = {{"command", "fit"}, {"source", o.source}, {"code", r.code}, {"name", r.codeName},
              {"log", r.log}, {"cpu", cpus}, {"graphic", videos}, {"fitting", fitting},
              {"memory_need", r.memoryNeed}, {"memory", *memory}, {"channel", r.channel},
              {"config_url", r.configUrl.empty() ? json(nullptr) : json(r.configUrl)},
              {"status", status}};
    out << Dump(j) << "\n";
    return status;
  }
  // The CHECK_OK note reminds the reader that the outcome still depends on the configuration
  // request that follows.
  out << fmt::format("result: {} {}{}\n", r.code, r.codeName,
                     r.code == check::CHECK_OK ? " (once the configuration below loads)" : "");
  for (const auto& line : r.log) out << "log: " << line << "\n";
  for (const auto& n : r.cpus) out << "processor as matched: " << Utf8(n) << "\n";
  for (const auto& n : r.videos) out << "adapter as matched: " << Utf8(n) << "\n";
  std::string fitting;
  for (int i : r.fitting)
    fitting += fmt::format("{}[{}] {}", fitting.empty() ? "" : ", ", i,
                           Utf8(c.models[static_cast<size_t>(i)].title));
  out << "fitting variants: " << (fitting.empty() ? "none" : fitting) << "\n";
  out << "memory need: " << Gib(r.memoryNeed) << "; machine: " << Gib(*memory) << "\n";
  // An empty configUrl means no configuration request is shown.
  if (!r.configUrl.empty())
    out << fmt::format("configuration request: {} (channel {} from {})\n", r.configUrl, r.channel,
                       o.exeName);
  return status;
}

// One line on `err`, rewritten in place, for files large enough to take a while:
// at most four updates a second, and the final count when the file ends.
class ProgressLine {
 public:
  explicit ProgressLine(std::ostream& err) : err_(err) {}
  // Files under 8 MiB (8388608 bytes) are ignored entirely, so name_ stays empty and End does
  // nothing for them. For large files the latest count is stored on every call, but the line is
  // drawn only on the first call or when at least 250 ms have passed since the last draw.
  void Update(const FileCheck& file, uint64_t received) {
    constexpr uint64_t kLarge = 8ull << 20;
    if (file.configured.size < kLarge) return;
    name_ = Utf8(file.configured.name);
    size_ = file.configured.size;
    received_ = received;
    const auto now = std::chrono::steady_clock::now();
    if (shown_ && now - last_ < std::chrono::milliseconds(250)) return;
    last_ = now;
    Show();
  }
  // Draws the final count if the last draw is stale, ends the line with a newline, and resets the
  // state so the next large file starts a fresh line.
  void End() {
    if (name_.empty()) return;
    if (received_ != shownCount_ || !shown_) Show();
    err_ << "\n" << std::flush;
    name_.clear();
    shown_ = false;
  }

 private:
  // The leading "\r" returns to the start of the line, so each draw overwrites the previous one.
  // For example, 12582912 of 16777216 bytes shows as "12.0 of 16.0 MiB".
  void Show() {
    err_ << fmt::format("\r{}: {:.1f} of {:.1f} MiB", name_, static_cast<double>(received_) / (1 << 20),
                        static_cast<double>(size_) / (1 << 20))
         << std::flush;
    shown_ = true;
    shownCount_ = received_;
  }

  std::ostream& err_;
  std::string name_;  // empty when no line is open
  // shownCount_ is the count at the last draw, which lets End skip a redundant redraw.
  uint64_t size_ = 0, received_ = 0, shownCount_ = 0;
  bool shown_ = false;
  std::chrono::steady_clock::time_point last_;
};

int RunVerify(const Options& o, std::ostream& out, std::ostream& err) {
  const Source s = ReadSource(o.source);
  ConfigVerify v;
  if (s.ok) {
    ProgressLine line(err);
    // Tracks which file the progress reports concern, so that a switch to another file closes the
    // previous file's line before the new one starts.
    const FileCheck* current = nullptr;
    v = VerifyConfig(s.body, FetchPackageFile, [&](const FileCheck& f, uint64_t received) {
      if (current != &f) line.End();
      current = &f;
      line.Update(f, received);
    });
    // Closes the line left open by the last large file.
    line.End();
    StatusNote(s, v.findings);
  } else {
    // With no body there is nothing to parse or fetch, so the file list stays empty.
    v.findings.push_back(Unreadable(s, "the check ends with code 3, \"RequestConfig FAIL\""));
  }
  const int status = ExitStatus(v.findings);
  if (o.json) {
    json files = json::array();
    for (const FileCheck& f : v.files) {
      json j = {{"where", f.where}, {"name", Utf8(f.configured.name)}, {"url", f.configured.url},
                {"size", f.configured.size}, {"md5", f.configured.md5}, {"fetched", f.fetched}};
      // Found values exist only when a transfer was attempted; otherwise only the configured
      // values are emitted.
      if (f.fetched) {
        j["transport_error"] = f.found.transportError;
        j["status"] = f.found.status;
        j["found_size"] = f.found.size;
        j["found_md5"] = f.found.md5.empty() ? json(nullptr) : json(VaroBase::BytesToHex(f.found.md5));
        j["size_ok"] = f.sizeOk;
        j["md5_ok"] = f.md5Ok;
      }
      files.push_back(j);
    }
    json j = {{"command", "verify"}, {"source", o.source}, {"accepted", v.accepted}, {"files", files}};
    // Configuration values are emitted only when the parser accepted the document.
    if (v.accepted) {
      j["space_req"] = v.config.space_req;
      j["main_exe"] = Utf8(v.config.main_exe);
      j["total_size"] = v.totalSize;
    }
    j.update(CountsJson(v.findings, status));
    out << Dump(j) << "\n";
    return status;
  }
  out << "configuration " << o.source << ": " << (v.accepted ? "accepted" : "REJECTED") << "\n";
  if (v.accepted)
    out << fmt::format("  space_req {}; main_exe {}; {} file{}, {} in all\n", Gib(v.config.space_req),
                       Utf8(v.config.main_exe), v.files.size(), v.files.size() == 1 ? "" : "s",
                       Gib(v.totalSize));
  for (const FileCheck& f : v.files) {
    out << fmt::format("  {} {}: configured {} bytes, md5 {}\n", f.where, Utf8(f.configured.name),
                       f.configured.size, f.configured.md5);
    if (!f.fetched) continue;
    // After a transport error there is no size or digest to compare, so only the message is
    // printed.
    if (f.found.transportError != 0) {
      out << "      not fetched: " << f.found.transportMessage << "\n";
      continue;
    }
    out << fmt::format("      found     {} bytes, md5 {} ({}, {})\n", f.found.size,
                       f.found.md5.empty() ? "?" : VaroBase::BytesToHex(f.found.md5),
                       f.sizeOk ? "size ok" : "SIZE DIFFERS", f.md5Ok ? "md5 ok" : "MD5 DIFFERS");
  }
  PrintFindings(v.findings, out);
  return status;
}

}  // namespace

// Parses a number with stod and then looks up the unit word that follows. For example, "1.5T"
// reads 1.5 with 3 characters used, the unit "t" gives shift 40, and the result is floor(1.5·2^40)
// = 1649267441664. "512 MiB" gives unit "mib" and 536870912.
std::optional<uint64_t> ParseSize(const std::string& text) {
  size_t used = 0;
  double number = 0;
  try {
    number = std::stod(text, &used);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  // `!(number >= 0)` rejects negative numbers and NaN. Requiring a leading digit also refuses
  // leading spaces, signs, ".5" and "inf", all of which stod would otherwise accept.
  if (!(number >= 0) || text.empty() || !std::isdigit(static_cast<unsigned char>(text[0])))
    return std::nullopt;
  std::string unit;
  // Spaces anywhere in the unit are dropped and letters are lowered, so "512 MiB" and "512mib" are
  // the same.
  for (char c : text.substr(used))
    if (c != ' ') unit += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  static const std::map<std::string, int> kShift = {
      {"", 0}, {"b", 0}, {"k", 10}, {"kb", 10}, {"kib", 10}, {"m", 20}, {"mb", 20}, {"mib", 20},
      {"g", 30}, {"gb", 30}, {"gib", 30}, {"t", 40}, {"tb", 40}, {"tib", 40}};
  const auto it = kShift.find(unit);
  if (it == kShift.end()) return std::nullopt;
  const double bytes = std::floor(number * static_cast<double>(1ull << it->second));
  // The limit is 2^64, checked in double, so the cast below never sees a value outside the range
  // of uint64_t.
  if (bytes >= 18446744073709551616.0) return std::nullopt;
  // With no unit or "b", every used character must be a digit, so "1.5", "1.5b" and "1e3" are
  // refused.
  if (unit.empty() || unit == "b") {
    // Byte counts are whole numbers, kept to the last digit (a double holds 53 bits).
    for (size_t i = 0; i < used; ++i)
      if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
    try {
      // Reparsed as an integer so that counts above 2^53 keep every digit; stoull throwing
      // out_of_range also gives nullopt.
      return std::stoull(text.substr(0, used));
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  // floor drops fractional bytes; for example, "1.0000001k" gives 1024.
  return static_cast<uint64_t>(bytes);
}

// Help is recognised only as the first argument. Elsewhere "--help" is an unknown option and "-h"
// is a bare word.
int RunCatalog(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
    out << kUsage;
    return 0;
  }
  const std::optional<Options> o = ParseArgs(args, err);
  if (!o) {
    err << kUsage;
    return kUsageError;
  }
  if (o->command == "check") return RunCheck(*o, out);
  if (o->command == "fit") return RunFit(*o, out, err);
  // ParseArgs lets only check, fit and verify through, so anything reaching this line is verify.
  return RunVerify(*o, out, err);
}

}  // namespace catalog
