/*
 * Starts GDI+ once per test program, then registers the embedded skin package as the test
 * resources.
 */
#include "skin/embedded_skin.h"
#include "ui/package/resource_package.h"
#include "ui/win/gdiplus_session.h"
#include "ui/win/test_images.h"

namespace SkinUI::testing {

// The function-local static is built on the first call only and destroyed at program exit.
void EnsureGdiplus() { static GdiplusSession session; }

bool UseShippedSkin() {
  EnsureGdiplus();
  const auto package = skin::EmbeddedPackage();
  return RegisterResourcePackage({package.data(), package.size()});
}

}  // namespace SkinUI::testing
