#pragma once
// The layer that draws a control tree laid out in 96-DPI units on a window
// of another DPI. The controls keep working in tree units: they measure text
// and read image sizes as at 96 DPI and draw on a canvas of tree units. This
// layer turns each call into device pixels through one DpiScale: rectangles
// by their edges, fonts created at the scaled size, and images drawn from
// their high-resolution versions (or the 1x ones, enlarged, where none
// exists). At 96 DPI the window uses its renderer directly and this layer
// is not there at all.
#include <memory>

#include "ui/base/dpi_scale.h"
#include "ui/platform/renderer.h"

namespace SkinUI {

// An image of tree size over a device image drawn at `scale`: a tree pixel
// of the image is the device image's part scale.ToDevice() gives (a 2x
// version at 192 DPI, a plain one at 96, one shrunk to a window's DPI at
// that DPI).
class ScaledImage : public IImage {
 public:
  static constexpr RendererKind kKind = RendererKind::kScaled;
  ScaledImage(std::shared_ptr<IImage> device, DpiScale scale) : m_device(std::move(device)), m_scale(scale) {}
  RendererKind Kind() const override { return kKind; }
  int32_t Width() const override { return m_scale.TreeCoordinate(m_device->Width()); }
  int32_t Height() const override { return m_scale.TreeCoordinate(m_device->Height()); }
  bool HasAlpha() const override { return m_device->HasAlpha(); }
  const std::wstring& Name() const override { return m_device->Name(); }
  const IImage& Device() const { return *m_device; }
  const DpiScale& Scale() const { return m_scale; }

 private:
  std::shared_ptr<IImage> m_device;
  DpiScale m_scale;
};

// A font of tree size (what text is measured with) and its twin at the
// device size (what text is drawn with).
class ScaledFont : public IFont {
 public:
  static constexpr RendererKind kKind = RendererKind::kScaled;
  ScaledFont(std::shared_ptr<IFont> tree, std::shared_ptr<IFont> device)
      : m_tree(std::move(tree)), m_device(std::move(device)) {}
  RendererKind Kind() const override { return kKind; }
  const FontSpec& Spec() const override { return m_tree->Spec(); }
  int32_t LineHeight() const override { return m_tree->LineHeight(); }
  const IFont& Tree() const { return *m_tree; }
  const IFont& Device() const { return *m_device; }

 private:
  std::shared_ptr<IFont> m_tree;
  std::shared_ptr<IFont> m_device;
};

// A canvas of tree units over a device canvas, borrowed (a window's back
// buffer while it paints) or owned (an off-screen surface).
class ScaledCanvas : public ICanvas {
 public:
  static constexpr RendererKind kKind = RendererKind::kScaled;
  ScaledCanvas(ICanvas& device, DpiScale scale) : m_device(&device), m_scale(scale) {}
  ScaledCanvas(std::unique_ptr<ICanvas> device, DpiScale scale)
      : m_owned(std::move(device)), m_device(m_owned.get()), m_scale(scale) {}
  RendererKind Kind() const override { return kKind; }
  Size GetSize() const override { return m_scale.ToTree(m_device->GetSize()); }
  void PushClip(const Rect& rect) override { m_device->PushClip(m_scale.ToDevice(rect)); }
  void PopClip() override { m_device->PopClip(); }
  void FillRect(const Rect& rect, Color color) override { m_device->FillRect(m_scale.ToDevice(rect), color); }
  void DrawBorder(const Rect& rect, int32_t width, Color color) override {
    m_device->DrawBorder(m_scale.ToDevice(rect), m_scale.Length(width), color);
  }
  void DrawImage(const IImage& image, const ImageDraw& draw) override;
  void DrawText(std::wstring_view text, const Rect& rect, const IFont& font, Color color,
                uint32_t format) override;
  void DrawCanvas(const ICanvas& source, const Rect& dest, uint8_t alpha) override;
  void* NativeSurface() override { return m_device->NativeSurface(); }

  ICanvas& Device() const { return *m_device; }
  const DpiScale& Scale() const { return m_scale; }

 private:
  std::unique_ptr<ICanvas> m_owned;
  ICanvas* m_device;
  DpiScale m_scale;
};

// The renderer a window's controls use at a DPI other than 96, over the
// device renderer (which it borrows and must outlive).
class ScaledRenderer : public IRenderer {
 public:
  ScaledRenderer(IRenderer& device, DpiScale scale) : m_device(&device), m_scale(scale) {}
  // Images and animations decoded here are plain ones, enlarged when drawn;
  // the window's image loader wraps high-resolution versions itself.
  std::shared_ptr<IImage> DecodeImage(std::span<const uint8_t> bytes, std::wstring_view name) override;
  std::vector<AnimationFrame> DecodeAnimation(std::span<const uint8_t> bytes, std::wstring_view name) override;
  std::shared_ptr<IFont> CreateFont(const FontSpec& spec) override;
  // In tree units: the size at 96 DPI, or the room the text needs at this
  // scale where that is more.
  Size MeasureText(std::wstring_view text, const IFont& font, int32_t maxWidth, uint32_t format) override;
  std::unique_ptr<ICanvas> CreateCanvas(Size size) override;
  // Only for the device renderer's own images.
  std::shared_ptr<IImage> ShrinkImage(const IImage& image, Size size) override {
    return image.Kind() == RendererKind::kScaled ? nullptr : m_device->ShrinkImage(image, size);
  }

  IRenderer& Device() const { return *m_device; }
  const DpiScale& Scale() const { return m_scale; }

 private:
  IRenderer* m_device;
  DpiScale m_scale;
};

// Frames wrapped as images of tree size (`scale` as for ScaledImage).
std::vector<AnimationFrame> WrapScaledFrames(std::vector<AnimationFrame> frames, DpiScale scale);

}  // namespace SkinUI
