#include "delivery/shell_launch.h"

#include "delivery/fake_shell.h"

namespace delivery {

// Linux builds hand out the recording fake instead of a real shell.
std::unique_ptr<IShell> MakeShell() { return std::make_unique<FakeShell>(); }

}  // namespace delivery
