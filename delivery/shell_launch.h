#pragma once
// Starting the installed product. The desktop shell is asked to start it (so
// the shell's process, not the elevated installer, becomes its parent); when
// the shell's automation object is missing or refuses, the program starts it
// through the platform's shell execute itself.
#include <memory>
#include <optional>
#include <string>

namespace delivery {

// The product to start, from the package configuration and the install folder.
struct LaunchTarget {
  std::wstring installPath;
  std::wstring mainExe;               // relative to installPath
  std::optional<std::wstring> args;   // the configuration's args, when present
};

// The desktop shell's automation object (IShellDispatch2 of the desktop view).
class IDesktopShell {
 public:
  virtual ~IDesktopShell() = default;  // releases the object
  // ShellExecute with file, arguments (null: an empty variant), folder, no
  // operation and a normal window. True on a success result.
  virtual bool Execute(const std::wstring& file, const std::wstring* args,
                            const std::wstring& folder) = 0;
};

// The platform's shell: COM for the calling thread, the desktop's automation
// object and the direct shell execute. Windows: COM, IShellWindows and
// ShellExecuteW; Linux: FakeShell, which records what it was asked.
class IShell {
 public:
  virtual ~IShell() = default;
  // Initialises COM for the calling thread in a single-threaded apartment;
  // true when that succeeded (and LeaveApartment must follow).
  virtual bool EnterApartment() = 0;
  virtual void LeaveApartment() = 0;
  // The desktop's automation object with IShellDispatch2; null when any step
  // to it fails (every intermediate interface is released).
  virtual std::unique_ptr<IDesktopShell> FindDesktopShell() = 0;
  // The platform's shell execute: no owner, default verb, `params` null for
  // none, normal window. The result is not judged.
  virtual void Execute(const std::wstring& file, const std::wstring* params,
                            const std::wstring& folder) = 0;
};

std::unique_ptr<IShell> MakeShell();

enum class LaunchRoute { kDesktopShell, kShellExecute };

// The launch task: the executable is installPath with mainExe appended; the
// desktop shell gets it unquoted with the args as a string only when present
// and not empty; the fallback gets it through QuoteSpaces with the args when
// present. The install folder is the working folder either way. Runs on the
// window worker. Returns the route that was taken.
LaunchRoute LaunchProduct(const LaunchTarget& target, IShell& shell);

}  // namespace delivery
