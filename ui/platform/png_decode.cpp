#include "ui/platform/png_decode.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>

// PNG only, from memory: the other formats and stdio stay out of the program.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_NO_FAILURE_STRINGS
#define STB_IMAGE_STATIC
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace SkinUI {
namespace {

struct StbFree {
  void operator()(stbi_uc* p) const { stbi_image_free(p); }
};

// GDI+'s rounding for 32bppPARGB, so both decoders give the same pixels.
uint32_t Premultiply(const stbi_uc* rgba) {
  const uint32_t a = rgba[3];
  if (a == 255) return 0xFF000000u | (uint32_t{rgba[0]} << 16) | (uint32_t{rgba[1]} << 8) | rgba[2];
  if (a == 0) return 0;
  auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
  return (a << 24) | (mul(rgba[0]) << 16) | (mul(rgba[1]) << 8) | mul(rgba[2]);
}

uint32_t BigEndian32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// Whether every chunk up to IEND lies inside the data. stb_image grows its
// buffer to a data chunk's declared length before it reads the chunk, so a
// few bytes claiming a 2 GB chunk would otherwise cost a 2 GB allocation.
bool ChunksFitTheData(std::span<const uint8_t> bytes) {
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (bytes.size() < sizeof kSignature || !std::equal(kSignature, kSignature + 8, bytes.begin())) return false;
  size_t at = sizeof kSignature;
  while (bytes.size() - at >= 12) {  // length, type, data, CRC
    const uint32_t length = BigEndian32(&bytes[at]);
    if (length > bytes.size() - at - 12) return false;
    if (std::equal(&bytes[at + 4], &bytes[at + 8], "IEND")) return true;
    at += 12 + size_t{length};
  }
  return false;
}

}  // namespace

std::optional<PngImage> DecodePng(std::span<const uint8_t> bytes) {
  if (bytes.size() > static_cast<size_t>(INT_MAX) || !ChunksFitTheData(bytes)) return std::nullopt;
  const auto* data = bytes.data();
  const int length = static_cast<int>(bytes.size());
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(data, length, &width, &height, &channels)) return std::nullopt;
  if (width <= 0 || height <= 0 || int64_t{width} * height > kMaxPngPixels) return std::nullopt;
  std::unique_ptr<stbi_uc, StbFree> rgba(stbi_load_from_memory(data, length, &width, &height, &channels, 4));
  if (!rgba || width <= 0 || height <= 0 || int64_t{width} * height > kMaxPngPixels) return std::nullopt;
  PngImage image{width, height, {}};
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  image.pixels.resize(count);
  const stbi_uc* p = rgba.get();
  for (size_t i = 0; i < count; ++i, p += 4) image.pixels[i] = Premultiply(p);
  return image;
}

}  // namespace SkinUI
