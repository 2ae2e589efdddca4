/*
 * Keeps a 32-bit top-down DIB section selected into a memory DC and wraps the same bits in a
 * premultiplied GDI+ bitmap and Graphics, so one pixel buffer serves two drawing paths. Fills,
 * borders, image draws and canvas draws blend straight into the bits through the blend helpers.
 * DrawText goes through GDI+, which queues its work; a pending flag makes each later direct write,
 * and each read of another canvas, flush GDI+ first, so draws land in call order. A clip stack
 * whose bottom entry is the whole canvas limits both paths: direct writes intersect its top, and
 * GDI+ receives it through SetClip. Stretched images with corner widths are drawn as nine parts
 * laid out by Split.
 */
#include "ui/win/gdiplus_canvas.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "common/log/log.h"
#include "ui/win/gdiplus_image.h"
#include "ui/win/gdiplus_text.h"
#include "ui/win/pixel_blend.h"

namespace SkinUI {
namespace {

// GDI+ rectangles take an origin and a size, while Rect holds four edges.
Gdiplus::Rect ToGdiplus(const Rect& r) { return Gdiplus::Rect(r.left, r.top, r.Width(), r.Height()); }

// Splits a span of `length` into a leading, a middle and a trailing part of
// the given border widths, shrinking both borders in proportion when they do
// not fit. Returns the four edges, from `start`.
std::array<int32_t, 4> Split(int32_t start, int32_t length, int32_t lead, int32_t trail) {
  // Negative border widths count as zero.
  lead = std::max(lead, 0);
  trail = std::max(trail, 0);
  // Example: length 10 with borders 6 and 6 gives total 12, lead 6*10/12 = 5 and trail 10-5 = 5,
  // so the edges are start, start+5, start+5, start+10 and the middle is empty; the 64-bit product
  // keeps lead*length from overflowing.
  if (lead + trail > length) {
    const int32_t total = lead + trail;
    lead = static_cast<int32_t>(int64_t{lead} * length / total);
    trail = length - lead;
  }
  return {start, start + lead, start + length - trail, start + length};
}

}  // namespace

GdiplusCanvas::GdiplusCanvas(Size size) : size_(size) {
  // A size with no area leaves the canvas with no DC, bits or graphics, and the drawing calls then
  // stop at their Valid() or null checks.
  if (size.cx <= 0 || size.cy <= 0) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = size.cx;
  // Because the DIB is top-down, row y starts y*cx words into the bits, which is how Clear and
  // PixelAt index it.
  info.bmiHeader.biHeight = -size.cy;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  dc_.reset(CreateCompatibleDC(nullptr));
  if (!dc_) {
    PLOG_ERROR << "CreateCompatibleDC failed, error " << GetLastError();
    return;
  }
  void* bits = nullptr;
  dib_.reset(CreateDIBSection(dc_.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!dib_ || !bits) {
    PLOG_ERROR << "CreateDIBSection " << size.cx << "x" << size.cy << " failed, error " << GetLastError();
    dib_.reset();
    return;
  }
  bits_ = static_cast<uint32_t*>(bits);
  // A new canvas starts fully transparent.
  std::memset(bits_, 0, static_cast<size_t>(size.cx) * static_cast<size_t>(size.cy) * 4);
  // The old object is kept so that the destructor can select it back into the DC.
  previous_ = SelectObject(dc_.get(), dib_.get());
  // GDI+ wraps the same memory as premultiplied ARGB with a stride of cx*4, so text drawn by GDI+
  // and the direct blends write the same pixels.
  bitmap_ = std::make_unique<Gdiplus::Bitmap>(size.cx, size.cy, size.cx * 4, PixelFormat32bppPARGB,
                                              reinterpret_cast<BYTE*>(bits_));
  if (bitmap_->GetLastStatus() != Gdiplus::Ok) {
    PLOG_ERROR << "GDI+ bitmap over the DIB failed, status " << static_cast<int>(bitmap_->GetLastStatus());
    bitmap_.reset();
    return;
  }
  auto graphics = std::make_unique<Gdiplus::Graphics>(bitmap_.get());
  if (graphics->GetLastStatus() != Gdiplus::Ok) {
    PLOG_ERROR << "GDI+ graphics over the DIB failed, status " << static_cast<int>(graphics->GetLastStatus());
    return;
  }
  ApplyRenderQuality(*graphics);
  // graphics_ is set only after the whole chain has succeeded, and the bottom clip is pushed only
  // then, so an invalid canvas has an empty clip stack.
  graphics_ = std::move(graphics);
  clips_.push_back({0, 0, size.cx, size.cy});
}

GdiplusCanvas::~GdiplusCanvas() {
  // The Graphics goes before the Bitmap it draws on, and the Bitmap goes before the DIB is
  // deselected.
  graphics_.reset();
  bitmap_.reset();
  if (previous_) SelectObject(dc_.get(), previous_);
}

void GdiplusCanvas::ApplyClip() {
  if (graphics_) graphics_->SetClip(ToGdiplus(clips_.back()), Gdiplus::CombineModeReplace);
}

void GdiplusCanvas::PushClip(const Rect& rect) {
  if (!Valid()) return;
  // Each new clip is intersected with the current one, so nesting only narrows: {2,2,8,8} followed
  // by {5,5,12,12} gives {5,5,8,8}.
  clips_.push_back(clips_.back().Intersect(rect));
  ApplyClip();
}

void GdiplusCanvas::PopClip() {
  // The bottom entry, the whole canvas, is never removed, so extra pops do nothing.
  if (clips_.size() <= 1) return;
  clips_.pop_back();
  ApplyClip();
}

void GdiplusCanvas::ResetClip() {
  if (clips_.size() <= 1) return;
  clips_.resize(1);
  ApplyClip();
}

void GdiplusCanvas::FillRect(const Rect& rect, Color color) {
  if (!Valid() || AlphaOf(color) == 0) return;
  const Rect part = rect.Intersect(clips_.back());
  if (part.IsEmpty()) return;
  // Text still queued in GDI+ must reach the bits before this write blends over them; otherwise it
  // would land on top, out of call order.
  SyncGdiplus();
  BlendFill(bits_, size_.cx, part, color);
}

void GdiplusCanvas::DrawBorder(const Rect& rect, int32_t width, Color color) {
  if (rect.IsEmpty() || width <= 0) return;
  // Clamping to half of each side, rounded up, keeps the bars inside the rectangle: a 10x10
  // rectangle with width 7 gets 5, and the top and bottom bars then cover it all.
  width = std::min({width, (rect.Width() + 1) / 2, (rect.Height() + 1) / 2});
  FillRect({rect.left, rect.top, rect.right, rect.top + width}, color);
  FillRect({rect.left, rect.bottom - width, rect.right, rect.bottom}, color);
  // The side bars run between the top and bottom bars, so the corners are not blended twice.
  FillRect({rect.left, rect.top + width, rect.left + width, rect.bottom - width}, color);
  FillRect({rect.right - width, rect.top + width, rect.right, rect.bottom - width}, color);
}

void GdiplusCanvas::SyncGdiplus() const {
  if (!gdiplusPending_) return;
  graphics_->Flush(Gdiplus::FlushIntentionSync);
  gdiplusPending_ = false;
}

void GdiplusCanvas::DrawPart(const Source& source, const Rect& dest, const Rect& part, uint8_t alpha) {
  if (dest.IsEmpty() || part.IsEmpty()) return;
  const Rect visible = dest.Intersect(clips_.back());
  if (visible.IsEmpty()) return;
  SyncGdiplus();
  // Same size means an exact copy, with the source origin moved by whatever the clip cut off: a
  // dest left of 10 clipped to 12 reads from part.left + 2.
  if (dest.Width() == part.Width() && dest.Height() == part.Height()) {
    BlendCopy(bits_, size_.cx, visible, source.pixels, source.width, part.left + (visible.left - dest.left),
              part.top + (visible.top - dest.top), alpha);
  } else {
    // Scaling gets the whole dest as well as its visible part, so the source mapping stays that of
    // the unclipped rectangle.
    BlendScaled(bits_, size_.cx, dest, visible, source.pixels, source.width, part, alpha);
  }
}

void GdiplusCanvas::DrawImage(const IImage& image, const ImageDraw& draw) {
  const auto* picture = RendererCast<GdiplusImage>(image);
  if (!Valid() || !picture || draw.dest.IsEmpty() || draw.alpha == 0) return;
  const Rect bounds{0, 0, picture->Width(), picture->Height()};
  // An empty source rectangle means the whole image.
  const Rect source = draw.source.IsEmpty() ? bounds : draw.source.Intersect(bounds);
  if (source.IsEmpty()) return;

  const Source from{picture->Pixels().data(), picture->Width()};

  // Without stretch, the source's top-left corner is drawn at natural size and cut to the smaller
  // of source and dest.
  if (!draw.stretch) {
    const int32_t w = std::min(source.Width(), draw.dest.Width());
    const int32_t h = std::min(source.Height(), draw.dest.Height());
    DrawPart(from, {draw.dest.left, draw.dest.top, draw.dest.left + w, draw.dest.top + h},
             {source.left, source.top, source.left + w, source.top + h}, draw.alpha);
    return;
  }
  const Rect& c = draw.corner;
  // When no corner width is positive, the image is one stretched draw.
  if (c.left <= 0 && c.top <= 0 && c.right <= 0 && c.bottom <= 0) {
    DrawPart(from, draw.dest, source, draw.alpha);
    return;
  }
  // Nine parts: the corners keep their size, the edges stretch along their
  // length and the centre both ways.
  const auto sx = Split(source.left, source.Width(), c.left, c.right);
  const auto sy = Split(source.top, source.Height(), c.top, c.bottom);
  // Unless destCorner says otherwise, the destination corners take the source corners as Split
  // left them, so corners keep their pixel size.
  const Rect dc = draw.destCorner.value_or(Rect{sx[1] - sx[0], sy[1] - sy[0], sx[3] - sx[2], sy[3] - sy[2]});
  // A destination too small for its corners shrinks them: 4 pixels with corners 3 and 3 splits
  // into 2, 0 and 2, and DrawPart skips the empty middle.
  const auto dx = Split(draw.dest.left, draw.dest.Width(), dc.left, dc.right);
  const auto dy = Split(draw.dest.top, draw.dest.Height(), dc.top, dc.bottom);
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      DrawPart(from, {dx[col], dy[row], dx[col + 1], dy[row + 1]}, {sx[col], sy[row], sx[col + 1], sy[row + 1]},
               draw.alpha);
    }
  }
}

void GdiplusCanvas::DrawText(std::wstring_view text, const Rect& rect, const IFont& font, Color color,
                             uint32_t format) {
  const auto* face = RendererCast<GdiplusFont>(font);
  if (!Valid() || !face || text.empty() || rect.IsEmpty() || AlphaOf(color) == 0) return;
  // Clipped text draws nothing outside its rectangle: skip what the clip hides.
  if (!(format & kTextNoClip) && rect.Intersect(clips_.back()).IsEmpty()) return;
  const std::wstring laid = LayoutText(text, format);
  auto stringFormat = MakeStringFormat(format);
  Gdiplus::SolidBrush brush{Gdiplus::Color(color)};
  Gdiplus::RectF box(static_cast<Gdiplus::REAL>(rect.left), static_cast<Gdiplus::REAL>(rect.top),
                     static_cast<Gdiplus::REAL>(rect.Width()), static_cast<Gdiplus::REAL>(rect.Height()));
  Gdiplus::Status status = graphics_->DrawString(laid.c_str(), static_cast<INT>(laid.size()), &face->Font(), box,
                                                 stringFormat.get(), &brush);
  // The flag is set even when DrawString fails, so the next direct write still flushes GDI+ first.
  gdiplusPending_ = true;
  if (status != Gdiplus::Ok) {
    PLOG_ERROR << "DrawString failed, status " << static_cast<int>(status);
    return;
  }
  // Decoration bars are filled through FillRect, which syncs the glyphs first. They are cut to
  // rect unless the text is unclipped.
  for (const Rect& bar : DecorationLines(*graphics_, laid, *face, box, *stringFormat)) {
    FillRect((format & kTextNoClip) ? bar : bar.Intersect(rect), color);
  }
}

void GdiplusCanvas::DrawCanvas(const ICanvas& source, const Rect& dest, uint8_t alpha) {
  const auto* other = RendererCast<GdiplusCanvas>(source);
  // Drawing a canvas into itself is refused.
  if (!Valid() || !other || other == this || !other->Valid() || dest.IsEmpty() || alpha == 0) return;
  // The source's queued text must be in its bits before they are read.
  other->SyncGdiplus();
  DrawPart({other->bits_, other->size_.cx}, dest, {0, 0, other->size_.cx, other->size_.cy}, alpha);
}

Size GdiplusCanvas::Measure(std::wstring_view text, const GdiplusFont& font, int32_t maxWidth,
                             uint32_t format) const {
  // Without graphics, the result is zero width and one line of height.
  if (!Valid()) return {0, font.LineHeight()};
  return MeasureLaidOutText(*graphics_, text, font, maxWidth, format);
}

void GdiplusCanvas::Clear(const Rect& rect) {
  if (!Valid()) return;
  // Clear ignores the clip stack and keeps only to the canvas bounds; zeroed words are transparent
  // pixels.
  const Rect part = rect.Intersect({0, 0, size_.cx, size_.cy});
  if (part.IsEmpty()) return;
  SyncGdiplus();
  for (int32_t y = part.top; y < part.bottom; ++y) {
    std::memset(bits_ + static_cast<size_t>(y) * size_.cx + part.left, 0, static_cast<size_t>(part.Width()) * 4);
  }
}

void GdiplusCanvas::Flush() const {
  if (!graphics_) return;
  graphics_->Flush(Gdiplus::FlushIntentionSync);
  gdiplusPending_ = false;
  // GdiFlush completes GDI's batched work, so the bits are final for whoever reads them next.
  GdiFlush();
}

std::span<const uint32_t> GdiplusCanvas::Pixels() const {
  if (!bits_) return {};
  return {bits_, static_cast<size_t>(size_.cx) * static_cast<size_t>(size_.cy)};
}

uint32_t GdiplusCanvas::PixelAt(int32_t x, int32_t y) const {
  // Out-of-range coordinates, and any read from an invalid canvas, return transparent 0.
  if (!bits_ || x < 0 || y < 0 || x >= size_.cx || y >= size_.cy) return 0;
  return bits_[static_cast<size_t>(y) * size_.cx + x];
}

}  // namespace SkinUI
