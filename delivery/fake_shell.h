#pragma once
// A shell that records what the launch asks of it, in order, and whose COM and
// desktop automation object can be made to fail. The Linux build's platform
// shell, and the tests'. Thread-safe.
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "delivery/shell_launch.h"

namespace delivery {

class FakeShell : public IShell {
 public:
  struct Behaviour {
    bool apartmentFails = false;
    bool desktopPresent = true;   // FindDesktopShell finds the automation object
    bool desktopSucceeds = true;  // its ShellExecute returns a success result
  };
  // One request, as the shell received it.
  struct Request {
    bool desktop = false;                // the automation object's, else the direct one
    std::wstring file;
    std::optional<std::wstring> args;    // nullopt: empty variant / no parameters
    std::wstring folder;
  };

  void SetBehaviour(const Behaviour& behaviour);
  std::vector<Request> Requests() const;
  // "enter", "find", "execute", "release", "leave", in the order they happened.
  std::vector<std::string> Steps() const;

  bool EnterApartment() override;
  void LeaveApartment() override;
  std::unique_ptr<IDesktopShell> FindDesktopShell() override;
  void Execute(const std::wstring& file, const std::wstring* params,
                    const std::wstring& folder) override;

 private:
  class Desktop;
  void Record(const std::string& step, const Request* request = nullptr);

  mutable std::mutex lock_;
  Behaviour behaviour_;
  std::vector<Request> requests_;
  std::vector<std::string> steps_;
};

}  // namespace delivery
