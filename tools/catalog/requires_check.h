#pragma once
// `qira-catalog check`: the installer's verdict on a requirements list, and
// what each variant and pattern means to it.
#include <string_view>
#include <vector>

#include "check/documents.h"
#include "tools/catalog/findings.h"

namespace catalog {

struct RequirementsCheck {
  bool accepted = false;                // the installer would take the list
  std::vector<ModelEvnConfig> models;   // the list as the installer reads it (when accepted)
  std::vector<Finding> findings;        // the rejection first, then per variant in order
};

// Parses `body` with the installer's own parser; the findings about variants
// and patterns are read from the JSON as far as it goes, so a rejected list
// still shows its other faults.
RequirementsCheck CheckRequirements(std::string_view body);

// Findings about an address the installer requests as given (`key` names it
// in the findings; `what` says what fails when it is not usable).
std::vector<Finding> CheckAddress(const std::string& address, const std::string& where,
                                  long element, const std::string& key, const std::string& what);

}  // namespace catalog
