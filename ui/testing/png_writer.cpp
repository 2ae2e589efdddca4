/*
 * Encodes ARGB pixels into an in-memory PNG made of the signature, an IHDR chunk, the unfiltered
 * rows as one zlib-compressed IDAT chunk, and an empty IEND chunk. PngChunk frames each chunk with
 * a big-endian length and a CRC-32.
 */
#include "ui/testing/png_writer.h"

#include <zlib.h>

#include <string_view>

namespace SkinUI::testing {
namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// The length counts only the data, while the CRC covers the type and the data, so body joins them
// for both the output and crc32.
void PngChunk(std::vector<uint8_t>& out, std::string_view type, const std::vector<uint8_t>& data) {
  Put32(out, static_cast<uint32_t>(data.size()));
  std::vector<uint8_t> body(type.begin(), type.end());
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  Put32(out, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

}  // namespace

std::vector<uint8_t> EncodePng(const std::vector<uint32_t>& argb, int width, int height) {
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  Put32(header, static_cast<uint32_t>(width));
  Put32(header, static_cast<uint32_t>(height));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, no interlace
  PngChunk(out, "IHDR", header);
  std::vector<uint8_t> raw;
  for (int y = 0; y < height; ++y) {
    // Each scanline starts with its filter-type byte, so a row of width w takes 1 + 4w bytes.
    raw.push_back(0);  // filter: none
    for (int x = 0; x < width; ++x) {
      const uint32_t p = argb[static_cast<size_t>(y) * width + x];
      // Reorders 0xAARRGGBB into PNG's R, G, B, A byte order: 0x80FF0000 gives FF 00 00 80.
      raw.insert(raw.end(), {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p),
                             static_cast<uint8_t>(p >> 24)});
    }
  }
  // compress lowers size from the compressBound worst case to the bytes it wrote, and the resize
  // keeps only those.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(size);
  compress(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
  packed.resize(size);
  PngChunk(out, "IDAT", packed);
  PngChunk(out, "IEND", {});
  return out;
}

}  // namespace SkinUI::testing
