#include "ui/platform/scaled_renderer.h"

#include <algorithm>

namespace SkinUI {

void ScaledCanvas::DrawImage(const IImage& image, const ImageDraw& draw) {
  const auto* scaled = RendererCast<ScaledImage>(image);
  const IImage& device = scaled ? scaled->Device() : image;
  const DpiScale imageScale = scaled ? scaled->Scale() : DpiScale();
  const Rect bounds{0, 0, image.Width(), image.Height()};
  const Rect source = draw.source.IsEmpty() ? bounds : draw.source.Intersect(bounds);
  if (source.IsEmpty() || draw.dest.IsEmpty()) return;

  ImageDraw out;
  out.alpha = draw.alpha;
  out.stretch = true;
  if (!draw.stretch) {
    // At its natural size in tree units, cut by the destination: enlarged
    // to the same device rectangle the tree rectangle covers.
    const int32_t w = std::min(source.Width(), draw.dest.Width());
    const int32_t h = std::min(source.Height(), draw.dest.Height());
    out.dest = m_scale.ToDevice(Rect{draw.dest.left, draw.dest.top, draw.dest.left + w, draw.dest.top + h});
    out.source = imageScale.ToDevice(Rect{source.left, source.top, source.left + w, source.top + h});
  } else {
    out.dest = m_scale.ToDevice(draw.dest);
    out.source = imageScale.ToDevice(source);
    out.corner = imageScale.LengthsToDevice(draw.corner);
    // Corners keep their size in tree units, so they grow with the DPI
    // while staying drawn from the sharper image.
    out.destCorner = m_scale.LengthsToDevice(draw.destCorner.value_or(draw.corner));
  }
  m_device->DrawImage(device, out);
}

void ScaledCanvas::DrawText(std::wstring_view text, const Rect& rect, const IFont& font, Color color,
                            uint32_t format) {
  const auto* scaled = RendererCast<ScaledFont>(font);
  m_device->DrawText(text, m_scale.ToDevice(rect), scaled ? scaled->Device() : font, color, format);
}

void ScaledCanvas::DrawCanvas(const ICanvas& source, const Rect& dest, uint8_t alpha) {
  const auto* scaled = RendererCast<ScaledCanvas>(source);
  m_device->DrawCanvas(scaled ? scaled->Device() : source, m_scale.ToDevice(dest), alpha);
}

std::shared_ptr<IImage> ScaledRenderer::DecodeImage(std::span<const uint8_t> bytes, std::wstring_view name) {
  std::shared_ptr<IImage> device = m_device->DecodeImage(bytes, name);
  return device ? std::make_shared<ScaledImage>(std::move(device), DpiScale()) : nullptr;
}

std::vector<AnimationFrame> ScaledRenderer::DecodeAnimation(std::span<const uint8_t> bytes, std::wstring_view name) {
  return WrapScaledFrames(m_device->DecodeAnimation(bytes, name), DpiScale());
}

std::shared_ptr<IFont> ScaledRenderer::CreateFont(const FontSpec& spec) {
  std::shared_ptr<IFont> tree = m_device->CreateFont(spec);
  FontSpec deviceSpec = spec;
  deviceSpec.size = m_scale.LengthDown(spec.size);
  std::shared_ptr<IFont> device = m_device->CreateFont(deviceSpec);
  if (!tree || !device) return nullptr;
  return std::make_shared<ScaledFont>(std::move(tree), std::move(device));
}

Size ScaledRenderer::MeasureText(std::wstring_view text, const IFont& font, int32_t maxWidth, uint32_t format) {
  const auto* scaled = RendererCast<ScaledFont>(font);
  if (!scaled) return m_device->MeasureText(text, font, maxWidth, format);
  // The 96-DPI size, unless the text drawn at this scale needs more: hinted
  // glyphs do not grow exactly with the font, so a box made to the measure of
  // the 96-DPI text can be a few pixels short at 125 %. A tree length t
  // always covers at least floor(t x scale) device pixels, wherever it lies.
  const Size tree = m_device->MeasureText(text, scaled->Tree(), maxWidth, format);
  const int32_t deviceMax = maxWidth > 0 ? std::max(1, m_scale.LengthDown(maxWidth)) : maxWidth;
  const Size device = m_device->MeasureText(text, scaled->Device(), deviceMax, format);
  const auto cover = [this](int32_t d) {
    return static_cast<int32_t>((int64_t{d} * DpiScale::kDefaultDpi + m_scale.Dpi() - 1) / m_scale.Dpi());
  };
  return {std::max(tree.cx, cover(device.cx)), std::max(tree.cy, cover(device.cy))};
}

std::unique_ptr<ICanvas> ScaledRenderer::CreateCanvas(Size size) {
  std::unique_ptr<ICanvas> device = m_device->CreateCanvas(m_scale.ToDevice(size));
  if (!device) return nullptr;
  return std::make_unique<ScaledCanvas>(std::move(device), m_scale);
}

std::vector<AnimationFrame> WrapScaledFrames(std::vector<AnimationFrame> frames, DpiScale scale) {
  for (AnimationFrame& frame : frames) {
    if (frame.image) frame.image = std::make_shared<ScaledImage>(std::move(frame.image), scale);
  }
  return frames;
}

}  // namespace SkinUI
