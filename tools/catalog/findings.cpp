/*
 * Helpers shared by the catalog checks: the exit status of a list of findings, the severity word,
 * and the path text that names a place in a document.
 */
#include "tools/catalog/findings.h"

#include <algorithm>

namespace catalog {

// Any error gives 2; warnings alone give 1; an empty list gives 0.
int ExitStatus(const std::vector<Finding>& findings) {
  int status = 0;
  for (const Finding& f : findings) status = std::max(status, f.severity == Severity::kError ? 2 : 1);
  return status;
}

const char* SeverityText(Severity severity) {
  return severity == Severity::kError ? "error" : "warning";
}

// For example, ("app.deps", 1, "name", -1) gives "app.deps[1].name", and an empty list with key
// "md5" gives "md5" with no leading dot.
std::string Where(const std::string& list, long element, const std::string& key, long index) {
  std::string out = list;
  if (element >= 0) out += "[" + std::to_string(element) + "]";
  if (!key.empty()) out += (out.empty() ? "" : ".") + key;
  if (index >= 0) out += "[" + std::to_string(index) + "]";
  return out;
}

}  // namespace catalog
