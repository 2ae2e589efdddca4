#pragma once
// A process runner whose processes do what a test scripts: fail to start, or
// start and exit with a given code, at once or when the test releases them.
// It records every command line and when each process's handle is closed.
// The Linux build's platform runner. Thread-safe.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "delivery/process_runner.h"

namespace delivery {

class ScriptedProcessRunner : public IProcessRunner {
 public:
  struct Script {
    bool startFails = false;
    uint32_t startError = 2;   // the error a failed start reports (ERROR_FILE_NOT_FOUND)
    uint32_t exitCode = 0;
    bool hold = false;         // Wait blocks until Release
  };

  ScriptedProcessRunner();
  // Applies to the processes started from now on.
  void SetScript(const Script& script);
  // Lets every held process end (and any started later while still held).
  void Release();
  // Called on the closing thread whenever a process handle is closed.
  void SetOnClose(std::function<void()> onClose);

  std::vector<std::wstring> CommandLines() const;
  // The current folder each process was started in, in start order.
  std::vector<std::wstring> Folders() const;
  // A process was started and has not ended yet.
  bool IsRunning() const;
  int ClosedCount() const;

  std::unique_ptr<IProcess> Start(const std::wstring& commandLine, const std::wstring& folder,
                                  uint32_t& error) override;

 private:
  struct State;
  class Process;
  std::shared_ptr<State> state_;
};

}  // namespace delivery
