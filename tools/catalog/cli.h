#pragma once
// The command line of qira-catalog, over streams so that tests run it in process.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace catalog {

// Exit status: 0 clean, 1 warnings only, 2 errors (for `fit`: 0 when the
// machine gets the product, 1 when it gets code 4 or 5, 2 when the list is
// rejected); 64 for a command line it does not understand.
inline constexpr int kUsageError = 64;

// `args` without the program name. Findings and results go to `out`; usage
// errors and the download progress line to `err`.
int RunCatalog(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// "17179869184", "16GiB", "16G", "512 MiB", "1.5T": binary units, any case.
std::optional<uint64_t> ParseSize(const std::string& text);

}  // namespace catalog
