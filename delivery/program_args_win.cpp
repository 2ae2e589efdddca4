/*
 * Splits GetCommandLineW with CommandLineToArgvW, copies the strings, then frees the array; a
 * failed split yields no arguments.
 */
#include "delivery/program_args.h"

#include <windows.h>
#include <shellapi.h>

namespace delivery {

std::vector<std::wstring> ProgramArguments() {
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!argv) return {};
  std::vector<std::wstring> args(argv, argv + count);
  LocalFree(argv);
  return args;
}

}  // namespace delivery
