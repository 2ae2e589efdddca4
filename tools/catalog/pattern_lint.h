#pragma once
// What a served processor or adapter pattern means to the installer where that
// differs from how it reads. The installer lower-cases A-Z in every pattern
// before compiling it (ECMAScript, breadth-first matcher) and searches it in
// names that had "®"/"™" replaced by "(R)"/"(TM)" and A-Z lower-cased.
#include <string>
#include <vector>

#include "tools/catalog/findings.h"

namespace catalog {

struct PatternNote {
  Severity severity;
  std::string code;
  std::string message;
};

// `nameKind` names what the pattern is matched against in messages
// ("processor", "adapter"). Compiles the pattern with the installer's own
// matcher; everything else is read off the pattern's text.
std::vector<PatternNote> LintPattern(const std::wstring& pattern, const char* nameKind);

}  // namespace catalog
