#pragma once
// Reads a published document from a file or from its http(s) address, the
// latter with the installer's own GET.
#include <string>

namespace catalog {

struct Source {
  bool ok = false;
  std::string body;
  std::string error;  // why nothing was read
  long status = 0;    // HTTP status of a fetched document; 0 for a file
};

// "http://..." and "https://..." are fetched; anything else is a file path.
Source ReadSource(const std::string& fileOrAddress);

bool IsAddress(const std::string& text);

}  // namespace catalog
