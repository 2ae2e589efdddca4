#pragma once
// The web installer's own command line, split into arguments by the
// platform's standard rules (CommandLineToArgvW on Windows; the kernel's
// argument list on Linux). The first argument is the program itself.
#include <string>
#include <vector>

namespace delivery {

std::vector<std::wstring> ProgramArguments();

}  // namespace delivery
