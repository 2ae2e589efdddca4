#pragma once
// Starting the package installer and waiting for it to end. Windows runs it
// with CreateProcessW; the Linux build has no package installers, so its runner
// is a ScriptedProcessRunner that tests configure.
#include <cstdint>
#include <memory>
#include <string>

namespace delivery {

// A started process. Destruction closes the process handle.
class IProcess {
 public:
  virtual ~IProcess() = default;
  // Waits without time limit for the process to end. Its exit code, 0 when
  // the code cannot be read.
  virtual uint32_t Wait() = 0;
};

class IProcessRunner {
 public:
  virtual ~IProcessRunner() = default;
  // Starts `commandLine`, which alone names the program, with `folder` as its
  // current folder: no inherited handles, no creation flags, the caller's
  // environment, default start-up information. Null when the process cannot
  // be started, with the platform's error code in `error`. Any thread.
  virtual std::unique_ptr<IProcess> Start(const std::wstring& commandLine, const std::wstring& folder,
                                          uint32_t& error) = 0;
};

// The platform's runner: CreateProcessW on Windows; on Linux a
// ScriptedProcessRunner with its default script (starts, exits with 0 at once).
std::unique_ptr<IProcessRunner> MakeProcessRunner();

}  // namespace delivery
