#pragma once
// What the catalogue checker reports: findings with a severity and the place in
// the published document they concern, and the exit status they give.
#include <optional>
#include <string>
#include <vector>

namespace catalog {

// An error means the installer rejects the document or never matches what the
// publisher wrote; a warning means it means something other than it reads.
enum class Severity { kWarning, kError };

struct Finding {
  Severity severity = Severity::kError;
  std::string code;     // stable name of the kind of finding, e.g. "upper-case-escape"
  std::string where;    // place in the document, e.g. "requires[1].cpu[0]"; empty: the whole document
  long element = -1;    // index in "requires" or "deps"; -1 when none
  std::string key;      // the key concerned; empty for the document as a whole
  std::optional<std::string> pattern;  // the pattern as served (UTF-8), for pattern findings
  std::string message;  // what the installer does with it, and what to write instead
};

// 0 when there is no finding, 1 when there are warnings only, 2 with any error.
int ExitStatus(const std::vector<Finding>& findings);

const char* SeverityText(Severity severity);  // "error" or "warning"

// "requires[1].cpu[0]"-style place: `list`[element].key[index], leaving out what is absent.
std::string Where(const std::string& list, long element, const std::string& key, long index = -1);

}  // namespace catalog
