#include "ui/win/gdiplus_renderer.h"

#include <fmt/xchar.h>

#include "common/log/log.h"
#include "ui/platform/gif_frames.h"
#include "ui/platform/resample.h"
#include "ui/win/gdiplus_canvas.h"
#include "ui/win/gdiplus_image.h"
#include "ui/win/gdiplus_text.h"

namespace SkinUI {

GdiplusRenderer::GdiplusRenderer() : measure_(std::make_unique<GdiplusCanvas>(Size{1, 1})) {}

GdiplusRenderer::~GdiplusRenderer() = default;

std::shared_ptr<IImage> GdiplusRenderer::DecodeImage(std::span<const uint8_t> bytes, std::wstring_view name) {
  // PNGs through stb_image, which needs no GDI+ and so can also run ahead of
  // it (ui/core/image_prefetch.h); anything else, and PNGs it refuses, as
  // GDI+ decodes them.
  if (auto image = DecodePngImage(bytes, name)) return image;
  return DecodeGdiplusImage(bytes, name);
}

std::shared_ptr<IImage> GdiplusRenderer::ShrinkImage(const IImage& image, Size size) {
  const auto* picture = RendererCast<GdiplusImage>(image);
  if (!picture) return nullptr;
  std::vector<uint32_t> pixels = ShrinkPremultiplied(picture->Pixels(), {picture->Width(), picture->Height()}, size);
  if (pixels.empty()) return nullptr;
  return GdiplusImage::FromPixels(std::move(pixels), size.cx, size.cy, picture->Name());
}

std::vector<AnimationFrame> GdiplusRenderer::DecodeAnimation(std::span<const uint8_t> bytes,
                                                             std::wstring_view name) {
  // GIFs through giflib: under Wine, GDI+ spends about 100 ms of the start-up
  // on the check bar's 31 frames. Still images, and bytes giflib refuses, as
  // GDI+ decodes them.
  auto gif = DecodeGif(bytes);
  if (!gif) return DecodeGdiplusAnimation(bytes, name);
  std::vector<AnimationFrame> frames;
  frames.reserve(gif->frames.size());
  for (size_t i = 0; i < gif->frames.size(); ++i) {
    GifFrame& frame = gif->frames[i];
    auto image = GdiplusImage::FromPixels(std::move(frame.pixels), gif->width, gif->height,
                                          fmt::format(L"{}#{}", name, i));
    if (!image) return {};
    frames.push_back({std::move(image), frame.delayMs});
  }
  return frames;
}

std::shared_ptr<IFont> GdiplusRenderer::CreateFont(const FontSpec& spec) {
  for (const auto& font : fonts_) {
    if (font->Spec() == spec) return font;
  }
  auto font = GdiplusFont::Create(spec);
  if (font) fonts_.push_back(font);
  return font;
}

Size GdiplusRenderer::MeasureText(std::wstring_view text, const IFont& font, int32_t maxWidth, uint32_t format) {
  const auto* face = RendererCast<GdiplusFont>(font);
  if (!face || !measure_->Valid()) return {0, font.LineHeight()};
  return measure_->Measure(text, *face, maxWidth, format);
}

std::unique_ptr<ICanvas> GdiplusRenderer::CreateCanvas(Size size) {
  auto canvas = std::make_unique<GdiplusCanvas>(size);
  if (!canvas->Valid() && size.cx > 0 && size.cy > 0) {
    PLOG_ERROR << "canvas " << size.cx << "x" << size.cy << " could not be made; it draws nothing";
  }
  return canvas;
}

}  // namespace SkinUI
