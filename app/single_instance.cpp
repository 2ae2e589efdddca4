/*
 * Decides whether this start may run from the guard event's creation error. If the event already
 * exists, it surfaces the product window: shown if hidden, then brought forward.
 */
#include "app/single_instance.h"

#include <fmt/xchar.h>

namespace app {

bool CheckSingleInstance(IInstanceSystem& system, const std::wstring& guid) {
  const uint32_t error = system.CreateGuardEvent(fmt::format(L"Global\\{}", guid));
  if (error == 0) return true;
  if (error != kErrorAlreadyExists) return false;
  IInstanceSystem::Window window = system.FindProductWindow(kProductWindowClass);
  if (!window) return false;
  if (!system.IsVisible(window)) {
    const IInstanceSystem::ShowResult shown = system.ShowNormal(window);
    // A restore message is sent only when ShowWindow returned zero and the error is access denied;
    // a non-zero return with a stale denial does not count.
    if (shown.returnedZero && shown.lastError == kErrorAccessDenied) system.SendRestore(window);
  }
  system.BringForward(window);
  return false;
}

}  // namespace app
