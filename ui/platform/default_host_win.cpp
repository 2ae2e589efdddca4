#include <cstdlib>

#include "common/log/log.h"
#include "ui/core/window_wnd.h"

namespace SkinUI {

// Start-up installs the user32 host (WinHostScope) as soon as GDI+ runs, and
// every window of the product is made while it lives; reaching here is a fault
// in the order of start-up or tear-down. There is no stand-in host on Windows:
// the in-memory one is test code and stays out of the product.
IWindowHost& PlatformWindowHost() {
  PLOG_FATAL << "no window host installed (SkinUI::WinHostScope)";
  std::abort();
}

}  // namespace SkinUI
