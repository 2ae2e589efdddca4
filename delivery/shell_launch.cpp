/*
 * Builds the product's path and starts it through the desktop shell's automation object, falling
 * back to the direct shell execute when that object is missing or refuses. All of this runs inside
 * a COM apartment, which is left only if entering it succeeded.
 */
#include "delivery/shell_launch.h"

#include "common/base/path.h"

namespace delivery {
namespace {

// COM for the launch, left only when it was entered.
class Apartment {
 public:
  explicit Apartment(IShell& shell) : shell_(shell), entered_(shell.EnterApartment()) {}
  ~Apartment() {
    if (entered_) shell_.LeaveApartment();
  }
  Apartment(const Apartment&) = delete;
  Apartment& operator=(const Apartment&) = delete;

 private:
  IShell& shell_;
  bool entered_;
};

}  // namespace

LaunchRoute LaunchProduct(const LaunchTarget& target, IShell& shell) {
  std::wstring exe = target.installPath;
  base::Append(exe, target.mainExe);
  const std::wstring* args = target.args ? &*target.args : nullptr;

  Apartment apartment(shell);
  // Released before the apartment is left.
  std::unique_ptr<IDesktopShell> desktop = shell.FindDesktopShell();
  // An empty args string goes to the desktop shell as no arguments rather than as an empty string.
  const std::wstring* shellArgs = args && !args->empty() ? args : nullptr;
  if (desktop && desktop->Execute(exe, shellArgs, target.installPath))
    return LaunchRoute::kDesktopShell;

  std::wstring quoted = exe;
  base::QuoteSpaces(quoted);
  shell.Execute(quoted, args, target.installPath);
  return LaunchRoute::kShellExecute;
}

}  // namespace delivery
