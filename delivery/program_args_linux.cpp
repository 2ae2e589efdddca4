/*
 * Reads the process's own arguments from /proc/self/cmdline.
 */
#include "delivery/program_args.h"

#include <fstream>
#include <iterator>

#include "common/base/strings.h"

namespace delivery {

std::vector<std::wstring> ProgramArguments() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string all(std::istreambuf_iterator<char>(in), {});
  std::vector<std::wstring> args;
  // Each argument ends with a NUL; "a\0b\0" gives {"a", "b"}, and a last argument without a NUL is
  // still taken.
  for (size_t start = 0; start < all.size();) {
    const size_t end = all.find('\0', start);
    const size_t stop = end == std::string::npos ? all.size() : end;
    args.push_back(base::Utf8ToWide(std::string_view(all).substr(start, stop - start)));
    start = stop + 1;
  }
  return args;
}

}  // namespace delivery
