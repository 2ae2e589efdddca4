#pragma once
// PNG decoding for both renderers, with stb_image: premultiplied pixels ready
// for the back buffer. It needs neither GDI+ nor COM, so start-up can decode
// the first page's images on a thread of its own while the main thread waits
// for the desktop (see ui/core/image_prefetch.h). Safe on any thread.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace SkinUI {

struct PngImage {
  int32_t width = 0;
  int32_t height = 0;
  // Premultiplied 0xAARRGGBB, `width` a row, top row first.
  std::vector<uint32_t> pixels;
};

// Nothing for data that is not a decodable PNG, or whose size is zero or
// exceeds kMaxPngPixels (checked from the header before any pixel is decoded).
std::optional<PngImage> DecodePng(std::span<const uint8_t> bytes);

inline constexpr int64_t kMaxPngPixels = int64_t{1} << 26;

}  // namespace SkinUI
