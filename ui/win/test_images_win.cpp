/*
 * Builds GIF89a bytes for test images, with a 4-entry global palette, a loop block and, per frame,
 * a control block, an image descriptor and LZW data. EncodeGif writes the headers and asks GifLzw
 * for each frame's compressed pixels, which it then cuts into sub-blocks.
 */
#include "ui/win/test_images.h"

#include <algorithm>
#include <string_view>

namespace SkinUI::testing {
namespace {

// Writes the low 16 bits of v, low byte first, as GIF stores every size and delay.
void PutLe16(std::vector<uint8_t>& out, int v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

// LZW codes of 3 bits for a 4-colour palette: a clear code before every two
// literals keeps the code table, and so the code width, from growing.
std::vector<uint8_t> GifLzw(const std::vector<uint8_t>& indices) {
  constexpr uint32_t kClear = 4, kEnd = 5, kWidth = 3;
  std::vector<uint8_t> bytes;
  uint32_t buffer = 0, bits = 0;
  // Packs codes low bit first; e.g. indices {1,2} give codes 4,1,2,5 and the bytes 0x8C, 0x0A.
  auto emit = [&](uint32_t code) {
    buffer |= code << bits;
    bits += kWidth;
    while (bits >= 8) {
      bytes.push_back(static_cast<uint8_t>(buffer & 0xFF));
      buffer >>= 8;
      bits -= 8;
    }
  };
  for (size_t i = 0; i < indices.size(); ++i) {
    if (i % 2 == 0) emit(kClear);
    // Masking keeps each index inside the 4-entry palette.
    emit(indices[i] & 3);
  }
  emit(kEnd);
  // Flushes the last partly filled byte.
  if (bits) bytes.push_back(static_cast<uint8_t>(buffer & 0xFF));
  return bytes;
}

}  // namespace

std::vector<uint8_t> EncodeGif(int width, int height, const std::vector<uint32_t>& palette,
                               const std::vector<GifFrame>& frames, int transparentIndex) {
  std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
  PutLe16(out, width);
  PutLe16(out, height);
  // 0xF1 marks a global palette with a size field of 1, which means 4 entries.
  out.insert(out.end(), {0xF1, 0, 0});  // global palette of 4 entries
  for (int i = 0; i < 4; ++i) {
    // Entries missing from a short palette are black; each value is read as 0xRRGGBB.
    const uint32_t c = i < static_cast<int>(palette.size()) ? palette[i] : 0;
    out.insert(out.end(), {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c)});
  }
  out.insert(out.end(), {0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0});
  for (const GifFrame& f : frames) {
    // Disposal method 1 leaves the frame in place; bit 0 turns on transparency when an index is
    // given.
    const uint8_t flags = static_cast<uint8_t>((1 << 2) | (transparentIndex >= 0 ? 1 : 0));
    out.insert(out.end(), {0x21, 0xF9, 4, flags});
    PutLe16(out, f.delayCentiseconds);
    out.push_back(static_cast<uint8_t>(transparentIndex >= 0 ? transparentIndex : 0));
    out.push_back(0);
    out.push_back(0x2C);
    PutLe16(out, f.left);
    PutLe16(out, f.top);
    PutLe16(out, f.width);
    PutLe16(out, f.height);
    out.push_back(0);  // no local palette, not interlaced
    out.push_back(2);  // minimum code size
    const std::vector<uint8_t> data = GifLzw(f.indices);
    // GIF data goes in sub-blocks of at most 255 bytes, each led by its length; the 0 after them
    // ends the frame.
    for (size_t at = 0; at < data.size(); at += 255) {
      const size_t n = std::min<size_t>(255, data.size() - at);
      out.push_back(static_cast<uint8_t>(n));
      out.insert(out.end(), data.begin() + at, data.begin() + at + n);
    }
    out.push_back(0);
  }
  out.push_back(0x3B);
  return out;
}

}  // namespace SkinUI::testing
