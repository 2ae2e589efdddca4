/*
 * Stands in for a real renderer without decoding pixels: images come from header facts, GIF frames
 * from frame facts, fonts carry only their spec, and text is measured with fixed metrics. Each
 * canvas keeps a clip stack whose bottom is the whole canvas, and every record captures the clip
 * on top when it is added. DrawCanvas folds a recorded off-screen canvas into a single record
 * naming the last image drawn on it.
 */
#include "ui/platform/recording_renderer.h"

#include <algorithm>

#include "ui/platform/gif_frames.h"
#include "ui/platform/image_header.h"
#include "ui/platform/text_metrics.h"

namespace SkinUI {
namespace {

// A font that is only its spec; its line height comes from the fixed metrics for its size, the
// same metrics MeasureText uses.
class RecordedFont : public IFont {
 public:
  static constexpr RendererKind kKind = RendererKind::kRecording;
  RendererKind Kind() const override { return kKind; }
  explicit RecordedFont(const FontSpec& spec) : spec_(spec) {}
  const FontSpec& Spec() const override { return spec_; }
  int32_t LineHeight() const override { return FixedLineHeight(spec_.size); }

 private:
  FontSpec spec_;
};

}  // namespace

// The bottom clip is the whole canvas, so Add always has a clip to read.
RecordingCanvas::RecordingCanvas(Size size) : size_(size) { clips_.push_back({0, 0, size.cx, size.cy}); }

// Each pushed clip is intersected with the current top, so nested clips can only narrow what is in
// force.
void RecordingCanvas::PushClip(const Rect& rect) { clips_.push_back(clips_.back().Intersect(rect)); }

// The bottom clip is never popped, so an extra PopClip leaves the full-canvas clip in force.
void RecordingCanvas::PopClip() {
  if (clips_.size() > 1) clips_.pop_back();
}

// The returned reference points into records_ and holds only until the next Add, since
// emplace_back may reallocate; callers fill their fields at once.
DrawRecord& RecordingCanvas::Add(DrawRecord::Kind kind, const Rect& rect) {
  DrawRecord& r = records_.emplace_back();
  r.kind = kind;
  r.rect = rect;
  r.clip = clips_.back();
  return r;
}

void RecordingCanvas::FillRect(const Rect& rect, Color color) { Add(DrawRecord::Kind::kFill, rect).color = color; }

void RecordingCanvas::DrawBorder(const Rect& rect, int32_t width, Color color) {
  DrawRecord& r = Add(DrawRecord::Kind::kBorder, rect);
  r.width = width;
  r.color = color;
}

void RecordingCanvas::DrawImage(const IImage& image, const ImageDraw& draw) {
  DrawRecord& r = Add(DrawRecord::Kind::kImage, draw.dest);
  r.image = image.Name();
  r.source = draw.source;
  r.corner = draw.corner;
  // A destination corner that was not given is recorded as a default Rect.
  r.destCorner = draw.destCorner.value_or(Rect{});
  r.alpha = draw.alpha;
  r.stretch = draw.stretch;
}

void RecordingCanvas::DrawText(std::wstring_view text, const Rect& rect, const IFont& font, Color color,
                               uint32_t format) {
  DrawRecord& r = Add(DrawRecord::Kind::kText, rect);
  r.text = std::wstring(text);
  r.font = font.Spec();
  r.color = color;
  r.format = format;
}

void RecordingCanvas::DrawCanvas(const ICanvas& source, const Rect& dest, uint8_t alpha) {
  DrawRecord& r = Add(DrawRecord::Kind::kCanvas, dest);
  r.alpha = alpha;
  // What the off-screen surface shows, as far as the records tell.
  if (const auto* recorded = RendererCast<RecordingCanvas>(source)) {
    for (auto it = recorded->records_.rbegin(); it != recorded->records_.rend(); ++it) {
      if (it->kind == DrawRecord::Kind::kImage) {
        r.image = it->image;
        break;
      }
    }
  }
}

std::shared_ptr<IImage> RecordingRenderer::DecodeImage(std::span<const uint8_t> bytes, std::wstring_view name) {
  auto header = ReadImageHeader(bytes);
  if (!header) return nullptr;
  // The image carries only its name and the header's size and alpha; an unreadable header gives
  // null.
  return std::make_shared<RecordedImage>(std::wstring(name), header->width, header->height, header->alpha);
}

std::shared_ptr<IImage> RecordingRenderer::ShrinkImage(const IImage& image, Size size) {
  // Only the same size or smaller is accepted; e.g. 100x50 to 40x50 gives a 40x50 image of the
  // same name, while zero or larger sizes give null.
  if (size.cx <= 0 || size.cy <= 0 || size.cx > image.Width() || size.cy > image.Height()) return nullptr;
  return std::make_shared<RecordedImage>(image.Name(), size.cx, size.cy, image.HasAlpha());
}

std::vector<AnimationFrame> RecordingRenderer::DecodeAnimation(std::span<const uint8_t> bytes,
                                                               std::wstring_view name) {
  std::vector<AnimationFrame> frames;
  auto facts = ReadGifFacts(bytes);
  if (!facts) return frames;
  for (size_t i = 0; i < facts->frames.size(); ++i) {
    const GifFrameFacts& frame = facts->frames[i];
    // Frames are named after the source with their index, e.g. "spin#0", "spin#1".
    std::wstring frameName = std::wstring(name) + L"#" + std::to_wstring(i);
    frames.push_back(
        {std::make_shared<RecordedImage>(frameName, facts->width, facts->height, frame.hasAlpha), frame.delayMs});
  }
  return frames;
}

std::shared_ptr<IFont> RecordingRenderer::CreateFont(const FontSpec& spec) {
  return std::make_shared<RecordedFont>(spec);
}

Size RecordingRenderer::MeasureText(std::wstring_view text, const IFont& font, int32_t maxWidth, uint32_t format) {
  const int32_t size = font.Spec().size;
  // Single-line text has its line breaks dropped and is measured as one line.
  if (format & kTextSingleLine) {
    std::wstring flat;
    for (wchar_t c : text) {
      if (c != L'\n' && c != L'\r') flat.push_back(c);
    }
    return {FixedTextWidth(flat, size), FixedLineHeight(size)};
  }
  // maxWidth is passed only with word break, otherwise 0; the height is lines times line height,
  // e.g. 3 lines at 16 give 48.
  auto lines = WrapFixedText(text, size, (format & kTextWordBreak) ? maxWidth : 0);
  int32_t width = 0;
  for (auto line : lines) width = std::max(width, FixedTextWidth(line, size));
  return {width, static_cast<int32_t>(lines.size()) * FixedLineHeight(size)};
}

std::unique_ptr<ICanvas> RecordingRenderer::CreateCanvas(Size size) {
  return std::make_unique<RecordingCanvas>(size);
}

}  // namespace SkinUI
