/*
 * Decodes a GIF held in memory with giflib into one full logical-screen image per frame, as each
 * frame looks once composited over the frames before it. ReadBytes feeds giflib from the span
 * through a Reader, and GifCloser closes the handle on every return path. Each frame is drawn into
 * a running screen buffer, copied out with its delay and alpha flag, and only then disposed of:
 * background disposal clears the frame's area, and previous disposal restores a snapshot taken
 * before the frame was drawn. ReadGifFacts runs the full decode and keeps only the delays and
 * alpha flags.
 */
#include "ui/platform/gif_frames.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace SkinUI {
namespace {

struct Reader {
  std::span<const uint8_t> bytes;
  size_t pos = 0;
};

// giflib's read callback: it copies at most `length` bytes from the current position and advances
// it, returning fewer at the end of the data and 0 once the data is used up or `length` is
// negative.
int ReadBytes(GifFileType* gif, GifByteType* out, int length) {
  auto* reader = static_cast<Reader*>(gif->UserData);
  const size_t n = std::min(static_cast<size_t>(std::max(length, 0)), reader->bytes.size() - reader->pos);
  if (n == 0) return 0;
  std::memcpy(out, reader->bytes.data() + reader->pos, n);
  reader->pos += n;
  return static_cast<int>(n);
}

// Deleter for the unique_ptr, so every early return closes the giflib handle; the close error is
// ignored.
struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};

// The frame's rectangle clipped to the logical screen.
struct Area {
  int32_t left, top, right, bottom;
};

// Each edge is clamped into the screen on its own. For example, Left -2 and Width 5 on a screen 4
// wide give left 0 and right 3. A frame wholly outside the screen gives left == right or top ==
// bottom, so the drawing loops do nothing.
Area Clip(const GifImageDesc& d, int32_t width, int32_t height) {
  return {std::clamp<int32_t>(d.Left, 0, width), std::clamp<int32_t>(d.Top, 0, height),
          std::clamp<int32_t>(d.Left + d.Width, 0, width), std::clamp<int32_t>(d.Top + d.Height, 0, height)};
}

}  // namespace

std::optional<GifImage> DecodeGif(std::span<const uint8_t> bytes) {
  Reader reader{bytes};
  int error = 0;
  std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&reader, ReadBytes, &error));
  if (!gif) return std::nullopt;
  const int32_t width = gif->SWidth, height = gif->SHeight;
  // The size is checked before DGifSlurp decodes any raster, and the product is taken in 64 bits
  // so that it cannot overflow.
  if (width <= 0 || height <= 0 || int64_t{width} * height > kMaxGifPixels) return std::nullopt;
  if (DGifSlurp(gif.get()) != GIF_OK || gif->ImageCount < 1) return std::nullopt;

  // The composited screen: premultiplied pixels, 0 where nothing is drawn
  // (GIF has no partial alpha, so a pixel is opaque or fully clear).
  std::vector<uint32_t> screen(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  std::vector<uint32_t> saved;
  GifImage result{width, height, {}};
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    const GifImageDesc& desc = image.ImageDesc;
    // Defaults are unspecified disposal, no delay and no transparent colour.
    GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    DGifSavedExtensionToGCB(gif.get(), i, &gcb);
    // A frame's own colour map comes before the global one; with neither, the whole decode fails.
    const ColorMapObject* colours = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (!colours || !image.RasterBits || desc.Width <= 0 || desc.Height <= 0) return std::nullopt;
    // The snapshot is taken before drawing, so DISPOSE_PREVIOUS brings back the screen as it was
    // before this frame.
    if (gcb.DisposalMode == DISPOSE_PREVIOUS) saved = screen;
    const Area area = Clip(desc, width, height);
    for (int32_t y = area.top; y < area.bottom; ++y) {
      // RasterBits is desc.Width wide whatever the clipping, so rows and columns are offset from
      // the frame's own top and left, not from the clipped area.
      const GifByteType* row = image.RasterBits + static_cast<size_t>(y - desc.Top) * static_cast<size_t>(desc.Width);
      uint32_t* out = screen.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
      for (int32_t x = area.left; x < area.right; ++x) {
        const int index = row[x - desc.Left];
        // Transparent and out-of-range indices leave the pixel underneath, so earlier frames show
        // through.
        if (index == gcb.TransparentColor || index >= colours->ColorCount) continue;
        const GifColorType& c = colours->Colors[index];
        // Fully opaque, so premultiplied and straight ARGB are the same value.
        out[x] = 0xFF000000u | (uint32_t{c.Red} << 16) | (uint32_t{c.Green} << 8) | c.Blue;
      }
    }
    // Judged on the composited screen: a frame with transparent pixels over kept opaque ones still
    // has no alpha.
    const bool hasAlpha = std::find(screen.begin(), screen.end(), 0u) != screen.end();
    // GIF delays are in hundredths of a second, so 3 becomes 30 ms.
    result.frames.push_back({screen, gcb.DelayTime * 10, hasAlpha});
    // Disposal runs after the frame is copied out, so it affects only the frames that follow.
    if (gcb.DisposalMode == DISPOSE_BACKGROUND) {
      for (int32_t y = area.top; y < area.bottom; ++y) {
        std::fill_n(screen.begin() + static_cast<ptrdiff_t>(y) * width + area.left, area.right - area.left, 0u);
      }
    } else if (gcb.DisposalMode == DISPOSE_PREVIOUS) {
      screen = std::move(saved);
    }
  }
  return result;
}

std::optional<GifFacts> ReadGifFacts(std::span<const uint8_t> bytes) {
  auto image = DecodeGif(bytes);
  if (!image) return std::nullopt;
  GifFacts facts{image->width, image->height, {}};
  for (const GifFrame& frame : image->frames) facts.frames.push_back({frame.delayMs, frame.hasAlpha});
  return facts;
}

}  // namespace SkinUI
