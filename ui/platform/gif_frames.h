#pragma once
// The frames of an animated GIF, decoded with giflib for both renderers: the
// logical screen size and every frame as it is composited (disposal and
// transparency applied), with its delay and whether any pixel is not fully
// opaque. The headless renderer needs only the facts. Under Wine, GDI+ took
// about 100 ms for the 31 frames of the check bar; giflib takes a few.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace SkinUI {

struct GifFrameFacts {
  int32_t delayMs = 0;  // as stored, 0 stays 0
  bool hasAlpha = true;
};

struct GifFacts {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<GifFrameFacts> frames;
};

struct GifFrame {
  // Premultiplied 0xAARRGGBB, `width` a row, top row first; a clear pixel is 0.
  std::vector<uint32_t> pixels;
  int32_t delayMs = 0;  // as stored, 0 stays 0
  bool hasAlpha = true;
};

struct GifImage {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<GifFrame> frames;
};

// Nothing for data that is not a decodable GIF with at least one frame, or
// whose logical screen exceeds kMaxGifPixels.
std::optional<GifImage> DecodeGif(std::span<const uint8_t> bytes);
std::optional<GifFacts> ReadGifFacts(std::span<const uint8_t> bytes);

inline constexpr int64_t kMaxGifPixels = int64_t{1} << 24;

}  // namespace SkinUI
