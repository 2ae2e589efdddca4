/*
 * Start calls CreateProcessW and wraps the process handle in a WinProcess, whose Wait blocks until
 * exit and whose destructor closes the handle.
 */
#include "delivery/process_runner.h"

#include <windows.h>

namespace delivery {
namespace {

class WinProcess : public IProcess {
 public:
  explicit WinProcess(HANDLE process) : process_(process) {}
  ~WinProcess() override { CloseHandle(process_); }
  WinProcess(const WinProcess&) = delete;
  WinProcess& operator=(const WinProcess&) = delete;

  uint32_t Wait() override {
    WaitForSingleObject(process_, INFINITE);
    DWORD code = 0;
    // A failed read reports 0, the same as a clean exit.
    if (!GetExitCodeProcess(process_, &code)) code = 0;
    return code;
  }

 private:
  HANDLE process_;
};

class WinProcessRunner : public IProcessRunner {
 public:
  std::unique_ptr<IProcess> Start(const std::wstring& commandLine, const std::wstring& folder,
                                  uint32_t& error) override {
    // CreateProcessW may write into the command line, so it gets its own copy.
    std::wstring buffer = commandLine;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    // With a null application name the first token of the command line names the program, so a
    // path with spaces must be quoted.
    if (!CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                        &startup, &info)) {
      error = GetLastError();
      return nullptr;
    }
    // Only the process handle is kept for waiting, so the thread handle is closed at once.
    CloseHandle(info.hThread);
    error = 0;
    return std::make_unique<WinProcess>(info.hProcess);
  }
};

}  // namespace

std::unique_ptr<IProcessRunner> MakeProcessRunner() { return std::make_unique<WinProcessRunner>(); }

}  // namespace delivery
