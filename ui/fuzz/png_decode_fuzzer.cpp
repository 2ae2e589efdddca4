// Fuzzes the PNG decoder (stb_image under the size limit and the
// premultiplication): any bytes give an image of the size it claims within
// the pixel limit, or nothing, never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "ui/platform/png_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto image = SkinUI::DecodePng({data, size});
  if (image && (image->width <= 0 || image->height <= 0 ||
                int64_t{image->width} * image->height > SkinUI::kMaxPngPixels ||
                image->pixels.size() != static_cast<size_t>(image->width) * static_cast<size_t>(image->height))) {
    std::abort();
  }
  return 0;
}
