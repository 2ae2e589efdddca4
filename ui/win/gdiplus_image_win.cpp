/*
 * Turns encoded image bytes into GdiplusImage objects holding premultiplied 32-bit pixels, top row
 * first. PNGs can take the portable decoder with no GDI+ call, and DecodeSharpPngImage then scales
 * 2x art down to a window's DPI. Other formats go through a read-only memory stream into a GDI+
 * Bitmap, whose active frame is locked as premultiplied ARGB and copied row by row. Animations
 * select each time frame in turn and pair it with its delay from the frame-delay property. Each
 * path ends in FromPixels, which refuses sizes that are not positive, exceed kMaxPixels or do not
 * match the buffer.
 */
#include "ui/win/gdiplus_image.h"

#include <algorithm>
#include <cstring>

#include <fmt/xchar.h>

#include "common/log/log.h"
#include "ui/base/dpi_scale.h"
#include "ui/platform/png_decode.h"
#include "ui/platform/resample.h"
#include "ui/win/gdiplus_include.h"

#include <shlwapi.h>

namespace SkinUI {
namespace {

// Larger bitmaps are refused rather than risking an allocation failure; the
// biggest skin strip is 36816 x 12.
constexpr int64_t kMaxPixels = int64_t{1} << 26;

// Drops the COM reference when the UniqueStream goes.
struct StreamReleaser {
  void operator()(IStream* stream) const { stream->Release(); }
};
using UniqueStream = std::unique_ptr<IStream, StreamReleaser>;

// A read-only stream over a copy of the bytes; GDI+ may read it lazily, so it
// must outlive the bitmap decoded from it.
UniqueStream MemoryStream(std::span<const uint8_t> bytes) {
  // SHCreateMemStream takes a UINT size, so empty input and anything over UINT32_MAX are refused
  // before the call. The call may still return null, which callers log.
  if (bytes.empty() || bytes.size() > UINT32_MAX) return nullptr;
  return UniqueStream(SHCreateMemStream(bytes.data(), static_cast<UINT>(bytes.size())));
}

bool HasTransparency(std::span<const uint32_t> pixels) {
  // A single pixel whose alpha is not 0xFF is enough to make the image count as having alpha.
  return std::any_of(pixels.begin(), pixels.end(), [](uint32_t p) { return (p >> 24) != 0xFF; });
}

// The bitmap's active frame as premultiplied pixels; empty when GDI+ refuses.
std::vector<uint32_t> CopyPremultiplied(Gdiplus::Bitmap& bitmap, int32_t width, int32_t height) {
  Gdiplus::Rect rect(0, 0, width, height);
  Gdiplus::BitmapData data{};
  // GDI+ converts the frame to premultiplied 32-bit pixels while locking it.
  if (bitmap.LockBits(&rect, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB, &data) != Gdiplus::Ok) {
    return {};
  }
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  const auto* row = static_cast<const uint8_t*>(data.Scan0);
  // Locked rows may lie further apart than width*4 bytes, so each row is copied on its own into a
  // packed buffer.
  for (int32_t y = 0; y < height; ++y, row += data.Stride) {
    std::memcpy(&pixels[static_cast<size_t>(y) * width], row, static_cast<size_t>(width) * 4);
  }
  bitmap.UnlockBits(&data);
  return pixels;
}

// Frame delays in milliseconds from the GIF's frame-delay property (stored in
// hundredths of a second); missing entries are 0.
std::vector<int32_t> FrameDelays(Gdiplus::Bitmap& bitmap, UINT frameCount) {
  std::vector<int32_t> delays(frameCount, 0);
  UINT size = bitmap.GetPropertyItemSize(PropertyTagFrameDelay);
  // A size smaller than the item header means the property is absent, and every delay stays 0.
  if (size < sizeof(Gdiplus::PropertyItem)) return delays;
  std::vector<uint8_t> buffer(size);
  auto* item = reinterpret_cast<Gdiplus::PropertyItem*>(buffer.data());
  if (bitmap.GetPropertyItem(PropertyTagFrameDelay, size, item) != Gdiplus::Ok) return delays;
  // Only a LONG array is read; anything else leaves all delays at 0.
  if (item->type != PropertyTagTypeLong || !item->value) return delays;
  const size_t stored = item->length / sizeof(LONG);
  const auto* values = static_cast<const LONG*>(item->value);
  for (size_t i = 0; i < std::min<size_t>(stored, frameCount); ++i) {
    // Only the first min(stored, frameCount) entries are read. A stored 5 becomes 50 ms, and a
    // negative value becomes 0.
    delays[i] = static_cast<int32_t>(std::max<LONG>(values[i], 0) * 10);
  }
  return delays;
}

// Decodes the bytes with GDI+; null with a logged reason.
std::unique_ptr<Gdiplus::Bitmap> OpenBitmap(IStream* stream, std::wstring_view name, int32_t& width,
                                            int32_t& height) {
  auto bitmap = std::make_unique<Gdiplus::Bitmap>(stream);
  Gdiplus::Status status = bitmap->GetLastStatus();
  if (status != Gdiplus::Ok) {
    PLOG_ERROR << "image " << name << " not decodable, status " << static_cast<int>(status);
    return nullptr;
  }
  width = static_cast<int32_t>(bitmap->GetWidth());
  height = static_cast<int32_t>(bitmap->GetHeight());
  // The 64-bit product keeps width*height from overflowing; the skin strip named above, 36816 x
  // 12, is 441,792 pixels.
  if (width <= 0 || height <= 0 || int64_t{width} * height > kMaxPixels) {
    PLOG_ERROR << "image " << name << " has an unusable size " << width << "x" << height;
    return nullptr;
  }
  return bitmap;
}

}  // namespace

// alpha_ is computed from pixels_ after the vector has been moved in, which holds because pixels_
// is declared before alpha_.
GdiplusImage::GdiplusImage(std::vector<uint32_t> pixels, int32_t width, int32_t height, std::wstring name)
    : pixels_(std::move(pixels)),
      width_(width),
      height_(height),
      alpha_(HasTransparency(pixels_)),
      name_(std::move(name)) {}

std::shared_ptr<GdiplusImage> GdiplusImage::FromPixels(std::vector<uint32_t> pixels, int32_t width,
                                                       int32_t height, std::wstring name) {
  if (width <= 0 || height <= 0 || int64_t{width} * height > kMaxPixels) return nullptr;
  // The buffer must hold exactly width*height words: a 3x2 image takes 6.
  if (pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) return nullptr;
  return std::make_shared<GdiplusImage>(std::move(pixels), width, height, std::move(name));
}

std::shared_ptr<GdiplusImage> DecodePngImage(std::span<const uint8_t> bytes, std::wstring_view name) {
  auto png = DecodePng(bytes);
  if (!png) return nullptr;
  return GdiplusImage::FromPixels(std::move(png->pixels), png->width, png->height, std::wstring(name));
}

std::shared_ptr<GdiplusImage> DecodeSharpPngImage(std::span<const uint8_t> bytes, std::wstring_view name,
                                                  uint32_t dpi) {
  auto image = DecodePngImage(bytes, name);
  const DpiScale scale(dpi);
  // The decoded 2x image comes back unchanged when decoding failed, when the DPI is twice the
  // default or more, or when a side is odd and cannot halve.
  if (!image || scale.Dpi() >= 2 * DpiScale::kDefaultDpi || image->Width() % 2 || image->Height() % 2) return image;
  // Half the pixel size is the image at scale 1, and ToDevice then brings that size to this DPI.
  const Size size = scale.ToDevice(Size{image->Width() / 2, image->Height() / 2});
  std::vector<uint32_t> pixels = ShrinkPremultiplied(image->Pixels(), {image->Width(), image->Height()}, size);
  // When shrinking gives nothing, the 2x image is still returned.
  if (pixels.empty()) return image;
  return GdiplusImage::FromPixels(std::move(pixels), size.cx, size.cy, image->Name());
}

std::shared_ptr<GdiplusImage> DecodeGdiplusImage(std::span<const uint8_t> bytes, std::wstring_view name) {
  // The stream is declared before the bitmap, so it is destroyed after it, as lazy decoding needs.
  UniqueStream stream = MemoryStream(bytes);
  if (!stream) {
    PLOG_ERROR << "image " << name << " is empty or could not be streamed";
    return nullptr;
  }
  int32_t width = 0, height = 0;
  auto bitmap = OpenBitmap(stream.get(), name, width, height);
  if (!bitmap) return nullptr;
  std::vector<uint32_t> pixels = CopyPremultiplied(*bitmap, width, height);
  if (pixels.empty()) {
    PLOG_ERROR << "image " << name << " could not be converted to 32-bit pixels";
    return nullptr;
  }
  return GdiplusImage::FromPixels(std::move(pixels), width, height, std::wstring(name));
}

std::vector<AnimationFrame> DecodeGdiplusAnimation(std::span<const uint8_t> bytes, std::wstring_view name) {
  std::vector<AnimationFrame> frames;
  UniqueStream stream = MemoryStream(bytes);
  if (!stream) {
    PLOG_ERROR << "animation " << name << " is empty or could not be streamed";
    return frames;
  }
  int32_t width = 0, height = 0;
  auto bitmap = OpenBitmap(stream.get(), name, width, height);
  if (!bitmap) return frames;
  GUID dimension = Gdiplus::FrameDimensionTime;
  UINT count = bitmap->GetFrameCount(&dimension);
  // A count of 0 is treated as one frame, so a still image yields exactly one entry.
  if (count == 0) count = 1;  // a still image has no time dimension
  const std::vector<int32_t> delays = FrameDelays(*bitmap, count);
  for (UINT i = 0; i < count; ++i) {
    // A single frame is already active, so only animations select each frame.
    if (count > 1 && bitmap->SelectActiveFrame(&dimension, i) != Gdiplus::Ok) {
      PLOG_ERROR << "animation " << name << " frame " << i << " could not be selected";
      // A frame that fails discards every frame: the result is either all frames or none.
      return {};
    }
    std::vector<uint32_t> pixels = CopyPremultiplied(*bitmap, width, height);
    std::wstring frameName = fmt::format(L"{}#{}", name, i);
    auto image = pixels.empty() ? nullptr : GdiplusImage::FromPixels(std::move(pixels), width, height, frameName);
    if (!image) {
      PLOG_ERROR << "animation " << name << " frame " << i << " could not be converted";
      return {};
    }
    // delays has count entries, so delays[i] is in range for every i here.
    frames.push_back({std::move(image), delays[i]});
  }
  return frames;
}

}  // namespace SkinUI
