/*
 * Tests the GDI+ renderer from bytes to pixels. It covers decoding PNG, BMP, JPEG and GIF into
 * premultiplied images, and matches the portable PNG decoder against GDI+ on every PNG of the
 * embedded skin. It also covers exact natural-size copies, nine-part scaling, constant and colour
 * alpha, nested clips and borders, canvas-to-canvas blends, and font sharing and fallback. Text
 * measurement, alignment, wrapping and decorations are checked against the ink actually drawn. The
 * fixture starts GDI+ once for the suite and owns one renderer for decoding and fonts. Helpers
 * premultiply expected colours, compare channels within a tolerance and find the bounding box of
 * inked pixels.
 */
#include "ui/win/gdiplus_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "skin/embedded_skin.h"
#include "ui/package/zip_archive.h"
#include "ui/win/gdiplus_canvas.h"
#include "ui/win/gdiplus_image.h"
#include "ui/win/gdiplus_text.h"
#include "ui/win/test_images.h"

namespace SkinUI {
namespace {

using testing::EncodeGif;
using testing::EncodePng;
using testing::GifFrame;

// Premultiplied 0xAARRGGBB.
uint32_t Premul(uint32_t argb) {
  // Each channel is rounded to nearest as (channel*alpha+127)/255. For 0x8000FF00, green becomes
  // (255*128+127)/255 = 128, so the result is 0x80008000.
  const uint32_t a = argb >> 24;
  auto ch = [&](int shift) { return (((argb >> shift) & 0xFF) * a + 127) / 255; };
  return (a << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
}

int Channel(uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); }

::testing::AssertionResult PixelNear(uint32_t actual, uint32_t expected, int tolerance) {
  // Alpha is compared too; the first channel that is off by more than the tolerance fails, with
  // both values shown in hex.
  for (int shift : {24, 16, 8, 0}) {
    if (std::abs(Channel(actual, shift) - Channel(expected, shift)) > tolerance) {
      return ::testing::AssertionFailure() << std::hex << "pixel 0x" << actual << ", expected 0x" << expected;
    }
  }
  return ::testing::AssertionSuccess();
}

// Bounding box of the pixels that are not fully transparent.
Rect InkBounds(const GdiplusCanvas& canvas) {
  const Size s = canvas.GetSize();
  // The box starts inverted, with left at the width and right at 0, so the first inked pixel sets
  // all four edges; with no ink it stays empty and Rect{} is returned.
  Rect box{s.cx, s.cy, 0, 0};
  for (int y = 0; y < s.cy; ++y) {
    for (int x = 0; x < s.cx; ++x) {
      // Any nonzero alpha counts as ink.
      if (canvas.PixelAt(x, y) >> 24) {
        box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1), std::max(box.bottom, y + 1)};
      }
    }
  }
  return box.IsEmpty() ? Rect{} : box;
}

class GdiplusRendererTest : public ::testing::Test {
 protected:
  // GDI+ is started once for the whole suite, before any fixture's renderer is constructed.
  static void SetUpTestSuite() { testing::EnsureGdiplus(); }

  std::shared_ptr<GdiplusImage> Decode(const std::vector<uint8_t>& bytes, const wchar_t* name = L"img\\test.png") {
    // The cast relies on this renderer making only GdiplusImage objects; a failed decode stays
    // null.
    return std::static_pointer_cast<GdiplusImage>(renderer_.DecodeImage(bytes, name));
  }
  std::shared_ptr<GdiplusImage> Png(const std::vector<uint32_t>& argb, int w, int h) {
    return Decode(EncodePng(argb, w, h));
  }
  std::unique_ptr<GdiplusCanvas> Canvas(int w, int h) {
    auto canvas = std::make_unique<GdiplusCanvas>(Size{w, h});
    // EXPECT rather than ASSERT, so the caller still gets the canvas when it is invalid, and its
    // pixels then read 0.
    EXPECT_TRUE(canvas->Valid());
    return canvas;
  }
  std::shared_ptr<GdiplusFont> Font(int size, const wchar_t* face = L"Microsoft YaHei") {
    FontSpec spec;
    spec.face = face;
    spec.size = size;
    return std::static_pointer_cast<GdiplusFont>(renderer_.CreateFont(spec));
  }

  GdiplusRenderer renderer_;
};

TEST_F(GdiplusRendererTest, DecodesPngBytesIntoPremultipliedPixels) {
  // The third pixel is fully transparent and premultiplies to 0. The fifth, with alpha 0x40,
  // becomes 0x40404040 by Premul's rounding.
  const std::vector<uint32_t> argb = {0xFFFF0000, 0x8000FF00, 0x00FFFFFF, 0xFF0000FF, 0x40FFFFFF, 0xFF000000};
  auto image = Png(argb, 3, 2);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Width(), 3);
  EXPECT_EQ(image->Height(), 2);
  EXPECT_TRUE(image->HasAlpha());
  EXPECT_EQ(image->Name(), L"img\\test.png");
  for (size_t i = 0; i < argb.size(); ++i) {
    EXPECT_TRUE(PixelNear(image->Pixels()[i], Premul(argb[i]), 1)) << "pixel " << i;
  }
  auto opaque = Png({0xFF102030, 0xFF405060}, 2, 1);
  ASSERT_TRUE(opaque);
  // An image with every alpha at 0xFF reports no alpha, and its opaque pixels keep their values.
  EXPECT_FALSE(opaque->HasAlpha());
  EXPECT_EQ(opaque->Pixels()[1], 0xFF405060u);
}

// PNGs go through stb_image, which also decodes ahead of GDI+ at start-up:
// every image of the shipped skin must come out pixel for pixel as GDI+
// decodes it, or the window would change its look.
TEST_F(GdiplusRendererTest, SkinPngsDecodeAsGdiplusDecodesThem) {
  const ZipArchive skin(skin::EmbeddedPackage());
  ASSERT_TRUE(skin.IsValid());
  int compared = 0;
  for (size_t i = 0; i < skin.Entries().size(); ++i) {
    const std::string& name = skin.Entries()[i].name;
    // Only entries ending in .png are compared.
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".png") != 0) continue;
    auto bytes = skin.Read(i);
    ASSERT_TRUE(bytes) << name;
    // Widening byte by byte is enough for ASCII entry names.
    const std::wstring wide(name.begin(), name.end());
    auto ours = DecodePngImage(*bytes, wide);
    auto theirs = DecodeGdiplusImage(*bytes, wide);
    ASSERT_TRUE(ours && theirs) << name;
    ASSERT_EQ(ours->Width(), theirs->Width()) << name;
    ASSERT_EQ(ours->Height(), theirs->Height()) << name;
    EXPECT_EQ(ours->HasAlpha(), theirs->HasAlpha()) << name;
    const auto a = ours->Pixels(), b = theirs->Pixels();
    // Sizes are asserted equal first, so mismatch never reads past b; it returns the first
    // differing pixel.
    const auto diff = std::mismatch(a.begin(), a.end(), b.begin());
    EXPECT_TRUE(diff.first == a.end()) << name << std::hex << ": pixel " << (diff.first - a.begin()) << " is 0x"
                                       << *diff.first << ", GDI+ gives 0x" << *diff.second;
    ++compared;
  }
  // A floor on the count, so a package that yields few PNGs cannot pass by comparing almost
  // nothing.
  EXPECT_GE(compared, 30);
}

TEST_F(GdiplusRendererTest, DecodesBmpAndJpegBytes) {
  // 2x1 24-bit BMP, bottom-up rows padded to 4 bytes: blue then red.
  std::vector<uint8_t> bmp = {'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0,
                              1, 0, 24, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0, 0, 0, 0, 0,
                              0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF, 0, 0};
  auto image = Decode(bmp, L"img\\test.bmp");
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Width(), 2);
  // The first pixel is opaque blue and the second opaque red.
  EXPECT_EQ(image->Pixels()[0], 0xFF0000FFu);
  EXPECT_EQ(image->Pixels()[1], 0xFFFF0000u);

  // A JPEG made by GDI+'s own encoder from a flat colour.
  Gdiplus::Bitmap flat(16, 16, PixelFormat32bppARGB);
  {
    Gdiplus::Graphics g(&flat);
    Gdiplus::SolidBrush brush(Gdiplus::Color(0xFF3366CC));
    g.FillRectangle(&brush, 0, 0, 16, 16);
  }
  CLSID jpeg;
  CLSIDFromString(L"{557CF401-1A04-11D3-9A73-0000F81EF32E}", &jpeg);
  IStream* stream = nullptr;
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
  // Without a JPEG encoder on this system the rest of the test is skipped, after the stream is
  // released.
  if (flat.Save(stream, &jpeg, nullptr) != Gdiplus::Ok) {
    stream->Release();
    GTEST_SKIP() << "no JPEG encoder here";
  }
  STATSTG stat{};
  stream->Stat(&stat, STATFLAG_NONAME);
  std::vector<uint8_t> bytes(static_cast<size_t>(stat.cbSize.QuadPart));
  LARGE_INTEGER zero{};
  // Save leaves the stream at its end, so it is rewound before all cbSize bytes are read.
  stream->Seek(zero, STREAM_SEEK_SET, nullptr);
  ULONG read = 0;
  stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
  stream->Release();
  auto decoded = Decode(bytes, L"img\\test.jpg");
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->Width(), 16);
  EXPECT_FALSE(decoded->HasAlpha());
  // JPEG is lossy, so the centre pixel only has to be within 8 per channel.
  EXPECT_TRUE(PixelNear(decoded->Pixels()[8 * 16 + 8], 0xFF3366CC, 8));
}

TEST_F(GdiplusRendererTest, UndecodableBytesGiveNothing) {
  const std::vector<uint8_t> png = EncodePng({0xFFFFFFFF, 0xFF000000}, 2, 1);
  const std::vector<std::vector<uint8_t>> cases = {
      {},
      {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'},
      std::vector<uint8_t>(png.begin(), png.begin() + 20),  // cut inside the header chunk
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    // Both entry points must fail: DecodeImage gives a null pointer, and DecodeAnimation gives an
    // empty frame list.
    EXPECT_FALSE(renderer_.DecodeImage(cases[i], L"bad")) << "case " << i;
    EXPECT_TRUE(renderer_.DecodeAnimation(cases[i], L"bad").empty()) << "case " << i;
  }
}

TEST_F(GdiplusRendererTest, GifFramesAreComposedWithTheirDelays) {
  const std::vector<uint32_t> palette = {0xFF0000, 0x00FF00, 0x0000FF, 0x000000};
  std::vector<GifFrame> frames = {
      {0, 0, 4, 2, std::vector<uint8_t>(8, 0), 3},  // red, 30 ms
      {0, 0, 2, 2, std::vector<uint8_t>(4, 1), 5},  // green over the left half, 50 ms
      {0, 0, 4, 2, std::vector<uint8_t>(8, 2), 0},  // blue, no delay
  };
  // The palette maps index 0 to red, 1 to green and 2 to blue; delays are stored in hundredths, so
  // 3 and 5 must come back as 30 and 50 ms.
  const std::vector<uint8_t> gif = EncodeGif(4, 2, palette, frames);
  auto decoded = renderer_.DecodeAnimation(gif, L"img\\inst\\check.gif");
  ASSERT_EQ(decoded.size(), 3u);
  EXPECT_EQ(decoded[0].delayMs, 30);
  EXPECT_EQ(decoded[1].delayMs, 50);
  EXPECT_EQ(decoded[2].delayMs, 0);
  auto pixel = [&](size_t frame, int x, int y) {
    auto* image = static_cast<const GdiplusImage*>(decoded[frame].image.get());
    EXPECT_EQ(image->Width(), 4);
    return image->Pixels()[static_cast<size_t>(y) * 4 + x];
  };
  EXPECT_EQ(pixel(0, 3, 1), 0xFFFF0000u);
  EXPECT_EQ(pixel(1, 0, 0), 0xFF00FF00u);
  // Frame 1 covers only columns 0-1, so column 3 shows the composed red of frame 0.
  EXPECT_EQ(pixel(1, 3, 0), 0xFFFF0000u) << "the second frame keeps the first one's right half";
  EXPECT_EQ(pixel(2, 1, 1), 0xFF0000FFu);
  EXPECT_EQ(decoded[1].image->Name(), L"img\\inst\\check.gif#1");

  // Decoded as an image, the GIF passes the PNG decoder by and reaches GDI+, which gives its first
  // frame.
  auto still = Decode(gif, L"img\\inst\\check.gif");
  ASSERT_TRUE(still);
  EXPECT_EQ(still->Pixels()[0], 0xFFFF0000u) << "a GIF decoded as an image is its first frame";

  // The second pixel uses palette index 3 and must come out with zero alpha, which also marks the
  // image as having alpha.
  const std::vector<uint8_t> holey = EncodeGif(2, 1, palette, {{0, 0, 2, 1, {0, 3}, 10}}, 3);
  auto transparent = renderer_.DecodeAnimation(holey, L"holey.gif");
  ASSERT_EQ(transparent.size(), 1u);
  EXPECT_TRUE(transparent[0].image->HasAlpha());
  EXPECT_EQ(static_cast<const GdiplusImage*>(transparent[0].image.get())->Pixels()[1] >> 24, 0u);
}

TEST_F(GdiplusRendererTest, NaturalSizeDrawingCopiesPixelsExactly) {
  std::vector<uint32_t> checker(64);
  // Opaque white alternates with a half-transparent dark colour, so any resampling or wrong offset
  // changes some pixels.
  for (int i = 0; i < 64; ++i) checker[i] = ((i / 8 + i % 8) % 2) ? 0xFFFFFFFF : 0x80102030;
  auto image = Png(checker, 8, 8);
  ASSERT_TRUE(image);

  struct Case {
    const char* what;
    ImageDraw draw;
    Rect drawn;         // canvas pixels that must hold the image
    int sourceLeft;     // image column drawn at drawn.left
  };
  // The third case draws a 4-wide source from column 2 into a 4-wide dest; equal sizes take the
  // exact-copy path even with stretch set.
  const Case cases[] = {
      {"1:1 with stretch", {{3, 5, 11, 13}, {0, 0, 8, 8}, {}, 255, true, {}}, {3, 5, 11, 13}, 0},
      {"stretch false in a larger dest", {{2, 2, 20, 20}, {0, 0, 8, 8}, {}, 255, false, {}}, {2, 2, 10, 10}, 0},
      {"source narrower than the image", {{0, 0, 4, 8}, {2, 0, 6, 8}, {}, 255, true, {}}, {0, 0, 4, 8}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto canvas = Canvas(24, 24);
    canvas->DrawImage(*image, c.draw);
    canvas->Flush();
    int wrong = 0;
    for (int y = 0; y < 24; ++y) {
      for (int x = 0; x < 24; ++x) {
        uint32_t want = 0;
        if (c.drawn.Contains({x, y})) {
          // The expected pixel is row y-drawn.top, column x-drawn.left+sourceLeft of the 8-wide
          // image; outside drawn the canvas must stay 0.
          want = image->Pixels()[static_cast<size_t>(y - c.drawn.top) * 8 + (x - c.drawn.left + c.sourceLeft)];
        }
        // Exact equality: a single pixel off fails the case.
        if (canvas->PixelAt(x, y) != want) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST_F(GdiplusRendererTest, NinePartScalingKeepsTheCorners) {
  // 9x9: 3x3 corners red, green, blue, yellow; grey edges; white centre.
  std::vector<uint32_t> argb(81);
  for (int y = 0; y < 9; ++y) {
    for (int x = 0; x < 9; ++x) {
      const int col = x < 3 ? 0 : x < 6 ? 1 : 2, row = y < 3 ? 0 : y < 6 ? 1 : 2;
      uint32_t c = 0xFF808080;
      if (row == 1 && col == 1) c = 0xFFFFFFFF;
      if (row == 0 && col == 0) c = 0xFFFF0000;
      if (row == 0 && col == 2) c = 0xFF00FF00;
      if (row == 2 && col == 0) c = 0xFF0000FF;
      if (row == 2 && col == 2) c = 0xFFFFFF00;
      argb[y * 9 + x] = c;
    }
  }
  auto image = Png(argb, 9, 9);
  ASSERT_TRUE(image);
  auto canvas = Canvas(50, 40);
  const Rect dest{5, 5, 45, 35};
  // A 40x30 dest with 3-pixel corners splits into x edges 5, 8, 42, 45 and y edges 5, 8, 32, 35,
  // which are the corner blocks checked below.
  canvas->DrawImage(*image, {dest, {0, 0, 9, 9}, {3, 3, 3, 3}, 255, true, {}});
  canvas->Flush();
  const struct {
    Rect block;
    uint32_t colour;
  } corners[] = {{{5, 5, 8, 8}, 0xFFFF0000},
                 {{42, 5, 45, 8}, 0xFF00FF00},
                 {{5, 32, 8, 35}, 0xFF0000FF},
                 {{42, 32, 45, 35}, 0xFFFFFF00}};
  for (const auto& corner : corners) {
    for (int y = corner.block.top; y < corner.block.bottom; ++y) {
      for (int x = corner.block.left; x < corner.block.right; ++x) {
        EXPECT_EQ(canvas->PixelAt(x, y), corner.colour) << x << "," << y;
      }
    }
  }
  // The 3-pixel middle strips are stretched to 34 by 24, so the scaled grey and white only need to
  // be within 2.
  EXPECT_TRUE(PixelNear(canvas->PixelAt(25, 6), 0xFF808080, 2)) << "top edge stretched";
  EXPECT_TRUE(PixelNear(canvas->PixelAt(6, 20), 0xFF808080, 2)) << "left edge stretched";
  EXPECT_TRUE(PixelNear(canvas->PixelAt(25, 20), 0xFFFFFFFF, 2)) << "centre stretched";
  // Nothing may spill outside dest.
  EXPECT_EQ(InkBounds(*canvas), dest);

  // A destination smaller than the two corners shrinks them and stays inside.
  auto small = Canvas(10, 10);
  // Split shrinks corners 3 and 3 within 4 pixels to 2 and 2: each corner is drawn at 2x2, and the
  // middle has no width.
  small->DrawImage(*image, {{2, 2, 6, 6}, {0, 0, 9, 9}, {3, 3, 3, 3}, 255, true, {}});
  small->Flush();
  EXPECT_EQ(InkBounds(*small), (Rect{2, 2, 6, 6}));
  EXPECT_EQ(small->PixelAt(2, 2), 0xFFFF0000u);
  EXPECT_EQ(small->PixelAt(5, 5), 0xFFFFFF00u);

  // Corners of other widths at the destination (a sharper image drawn at
  // another scale): each corner fills its own block, no more.
  auto wide = Canvas(50, 40);
  // destCorner {5,5,4,4} splits x into 5, 10, 41, 45 and y into 5, 10, 31, 35. Red fills columns
  // 5-9, yellow starts at 41,31, and the centre spans 10 to 40.
  wide->DrawImage(*image, {dest, {0, 0, 9, 9}, {3, 3, 3, 3}, 255, true, Rect{5, 5, 4, 4}});
  wide->Flush();
  for (int y = 5; y < 10; ++y) {
    for (int x = 5; x < 10; ++x) EXPECT_EQ(wide->PixelAt(x, y), 0xFFFF0000u) << x << "," << y;
  }
  EXPECT_EQ(wide->PixelAt(41, 31), 0xFFFFFF00u);
  EXPECT_TRUE(PixelNear(wide->PixelAt(10, 10), 0xFFFFFFFF, 2)) << "the centre starts after the wider corner";
  EXPECT_TRUE(PixelNear(wide->PixelAt(40, 30), 0xFFFFFFFF, 2)) << "and ends before the narrower one";
}

TEST_F(GdiplusRendererTest, ConstantAlphaAndColourAlphaBlendPremultiplied) {
  auto red = Png(std::vector<uint32_t>(16, 0xFFFF0000), 4, 4);
  ASSERT_TRUE(red);
  struct Case {
    const char* what;
    bool whiteUnder;
    bool image;  // the red image at fade 102, else a #66000000 fill
    uint32_t expected;
  };
  // Fade 102 is 40% of 255. On white, the black fill leaves 60% of 255, which is 153 or 0x99, in
  // each channel; the red image adds its premultiplied 0x66 to that 0x99 in red for 0xFF.
  const Case cases[] = {
      {"40% black fill on transparent", false, false, 0x66000000},
      {"40% black fill on white", true, false, 0xFF999999},
      {"image at fade 102 on transparent", false, true, 0x66660000},
      {"image at fade 102 on white", true, true, 0xFFFF9999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto canvas = Canvas(4, 4);
    if (c.whiteUnder) canvas->FillRect({0, 0, 4, 4}, 0xFFFFFFFF);
    if (c.image) {
      canvas->DrawImage(*red, {{0, 0, 4, 4}, {0, 0, 4, 4}, {}, 102, true, {}});
    } else {
      canvas->FillRect({0, 0, 4, 4}, 0x66000000);
    }
    canvas->Flush();
    // One step of tolerance allows for rounding in the blend.
    EXPECT_TRUE(PixelNear(canvas->PixelAt(1, 2), c.expected, 1));
  }
}

TEST_F(GdiplusRendererTest, ClipsNestAndBordersStayInside) {
  auto canvas = Canvas(12, 12);
  // The nested clip is {5,5,8,8}, so the blue fill lands only there.
  canvas->PushClip({2, 2, 8, 8});
  canvas->PushClip({5, 5, 12, 12});
  canvas->FillRect({0, 0, 12, 12}, 0xFF0000FF);
  canvas->PopClip();
  // Back at {2,2,8,8}, the green fill of {0,0,3,3} covers only pixel 2,2.
  canvas->FillRect({0, 0, 3, 3}, 0xFF00FF00);
  canvas->PopClip();
  canvas->PopClip();  // one too many: stays at the whole canvas
  canvas->FillRect({11, 0, 12, 1}, 0xFFFF0000);
  canvas->Flush();
  EXPECT_EQ(canvas->PixelAt(5, 5), 0xFF0000FFu);
  EXPECT_EQ(canvas->PixelAt(7, 7), 0xFF0000FFu);
  EXPECT_EQ(canvas->PixelAt(8, 8), 0u);
  EXPECT_EQ(canvas->PixelAt(4, 4), 0u);
  EXPECT_EQ(canvas->PixelAt(2, 2), 0xFF00FF00u);
  EXPECT_EQ(canvas->PixelAt(1, 1), 0u);
  EXPECT_EQ(canvas->PixelAt(11, 0), 0xFFFF0000u);

  auto framed = Canvas(12, 12);
  // Width 2 in a 10x10 frame is below the clamp of 5, so two rings of pixels are inked and the
  // inside stays empty.
  framed->DrawBorder({1, 1, 11, 11}, 2, 0xFF000000);
  framed->Flush();
  EXPECT_EQ(InkBounds(*framed), (Rect{1, 1, 11, 11}));
  EXPECT_EQ(framed->PixelAt(2, 6), 0xFF000000u);
  EXPECT_EQ(framed->PixelAt(9, 6), 0xFF000000u);
  EXPECT_EQ(framed->PixelAt(3, 3), 0u);
}

TEST_F(GdiplusRendererTest, CanvasBlendsIntoCanvas) {
  auto source = renderer_.CreateCanvas({4, 4});
  ASSERT_TRUE(source);
  source->FillRect({0, 0, 4, 4}, 0xFF0000FF);
  auto target = Canvas(10, 10);
  // Opaque blue drawn at alpha 128 gives premultiplied 0x80000080.
  target->DrawCanvas(*source, {0, 0, 4, 4}, 128);
  // The 4x4 source, stretched into 6x8 at 4,2, leaves row 1 at column 5 untouched.
  target->DrawCanvas(*source, {4, 2, 10, 10}, 255);  // stretched
  target->Flush();
  EXPECT_TRUE(PixelNear(target->PixelAt(1, 1), 0x80000080, 1));
  EXPECT_EQ(target->PixelAt(9, 9), 0xFF0000FFu);
  EXPECT_EQ(target->PixelAt(5, 1), 0u);
  // A zero-width canvas is still returned; it just draws nothing.
  EXPECT_TRUE(renderer_.CreateCanvas({0, 5})) << "an empty canvas is still a canvas";
}

TEST_F(GdiplusRendererTest, SkinFontResolvesAndMissingFacesFallBack) {
  auto yahei = Font(14);
  ASSERT_TRUE(yahei);
  EXPECT_FALSE(yahei->IsFallback()) << "resolved to " << yahei->FamilyName();
  EXPECT_GE(yahei->LineHeight(), 14);
  // The renderer's font list returns the same object for an equal spec.
  EXPECT_EQ(renderer_.CreateFont(yahei->Spec()), yahei) << "one font object per FontSpec";

  auto missing = Font(14, L"No Such Face 4711");
  ASSERT_TRUE(missing);
  EXPECT_TRUE(missing->IsFallback());
  auto canvas = Canvas(80, 30);
  canvas->DrawText(L"Abc", {0, 0, 80, 30}, *missing, 0xFF000000, kTextSingleLine);
  canvas->Flush();
  // A missing face still draws through its fallback.
  EXPECT_FALSE(InkBounds(*canvas).IsEmpty()) << "the fallback draws";

  FontSpec bold = yahei->Spec();
  bold.weight = 700;
  bold.underline = true;
  EXPECT_TRUE(renderer_.CreateFont(bold)) << "a bold underlined face is made even for a regular-only family";
}

TEST_F(GdiplusRendererTest, TextInkStaysInItsMeasuredBox) {
  auto font = Font(14);
  ASSERT_TRUE(font);
  const std::wstring text = L"QIRA 助手安装程序";
  // maxWidth 0 with a single line measures the whole string.
  const Size measured = renderer_.MeasureText(text, *font, 0, kTextSingleLine);
  EXPECT_EQ(measured.cy, font->LineHeight());
  EXPECT_GT(measured.cx, 7 * 14) << "the CJK glyphs take their full width";

  auto canvas = Canvas(300, 60);
  const Rect box{10, 10, 10 + measured.cx, 10 + measured.cy};
  canvas->DrawText(text, box, *font, 0xFF000000, kTextSingleLine);
  canvas->Flush();
  const Rect ink = InkBounds(*canvas);
  ASSERT_FALSE(ink.IsEmpty());
  // One pixel of slack sideways allows for anti-aliased edges; vertically, the ink must stay
  // within the line.
  EXPECT_GE(ink.left, box.left - 1);
  EXPECT_LE(ink.right, box.right + 1);
  EXPECT_GE(ink.top, box.top);
  EXPECT_LE(ink.bottom, box.bottom);
  // The ink must also fill nearly all of the measured width, to within 4 pixels.
  EXPECT_GE(ink.Width(), measured.cx - 4) << "the measure is the drawn extent, not more";

  // Crisp: fully covered stroke pixels, and anti-aliased edges beside them.
  int solid = 0, partial = 0;
  for (uint32_t p : canvas->Pixels()) {
    const uint32_t a = p >> 24;
    solid += a == 255;
    partial += a > 0 && a < 255;
  }
  // Grid-fitted, anti-aliased text must have more than 20 fully covered pixels and more than 20
  // partly covered ones.
  EXPECT_GT(solid, 20);
  EXPECT_GT(partial, 20);
}

TEST_F(GdiplusRendererTest, TextAlignmentPlacesTheInk) {
  auto font = Font(12);
  ASSERT_TRUE(font);
  const std::wstring text = L"确认，下一步";
  const Size m = renderer_.MeasureText(text, *font, 0, kTextSingleLine);
  const Rect box{20, 10, 220, 60};
  struct Case {
    const char* what;
    uint32_t format;
    int expectLeft;  // where the ink's box should start, +-2
    int expectTop;
  };
  const Case cases[] = {
      {"left top", kTextLeft | kTextTop, box.left, box.top},
      {"centre", kTextCenter | kTextVCenter, box.left + (box.Width() - m.cx) / 2,
       box.top + (box.Height() - m.cy) / 2},
      {"right bottom", kTextRight | kTextBottom, box.right - m.cx, box.bottom - m.cy},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto canvas = Canvas(240, 70);
    canvas->DrawText(text, box, *font, 0xFF000000, c.format | kTextSingleLine);
    canvas->Flush();
    const Rect ink = InkBounds(*canvas);
    ASSERT_FALSE(ink.IsEmpty());
    // The left edge must be within 2 pixels and the right edge within 3, with the ink inside the
    // expected line vertically.
    EXPECT_NEAR(ink.left, c.expectLeft, 2);
    EXPECT_NEAR(ink.right, c.expectLeft + m.cx, 3);
    EXPECT_GE(ink.top, c.expectTop);
    EXPECT_LE(ink.bottom, c.expectTop + m.cy);
  }
}

TEST_F(GdiplusRendererTest, WrappingMeasuresWhatItDraws) {
  auto font = Font(12);
  ASSERT_TRUE(font);
  const std::wstring text = L"您确定退出应用安装程序？";
  const Size one = renderer_.MeasureText(text, *font, 60, kTextSingleLine);
  // kTextSingleLine ignores the maxWidth of 60.
  EXPECT_GT(one.cx, 60) << "one line ignores the width";
  EXPECT_EQ(one.cy, font->LineHeight());
  const Size wrapped = renderer_.MeasureText(text, *font, 60, kTextWordBreak);
  EXPECT_LE(wrapped.cx, 60);
  // Wrapped at 60 pixels, the text takes at least three lines, and its height is a whole number of
  // lines.
  EXPECT_GE(wrapped.cy, 3 * font->LineHeight());
  EXPECT_EQ(wrapped.cy % font->LineHeight(), 0);

  auto canvas = Canvas(100, 200);
  canvas->DrawText(text, {0, 0, 60, wrapped.cy}, *font, 0xFF000000, kTextWordBreak);
  canvas->Flush();
  const Rect ink = InkBounds(*canvas);
  EXPECT_LE(ink.right, 61);
  // Drawn into exactly the wrapped height, the last line must show, and nothing may fall below it.
  EXPECT_GT(ink.bottom, wrapped.cy - font->LineHeight()) << "the last line is drawn";
  EXPECT_LE(ink.bottom, wrapped.cy);

  // A newline starts a second line unless kTextSingleLine is set; empty text still measures one
  // line high.
  EXPECT_EQ(renderer_.MeasureText(L"a\nb", *font, 0, 0).cy, 2 * font->LineHeight());
  EXPECT_EQ(renderer_.MeasureText(L"a\nb", *font, 0, kTextSingleLine).cy, font->LineHeight());
  EXPECT_EQ(renderer_.MeasureText(L"", *font, 0, kTextSingleLine), (Size{0, font->LineHeight()}));
}

TEST_F(GdiplusRendererTest, TextColourKeepsItsAlpha) {
  auto font = Font(16);
  ASSERT_TRUE(font);
  auto canvas = Canvas(120, 30);
  canvas->DrawText(L"联系我们", {0, 0, 120, 30}, *font, 0x80FF0000, kTextSingleLine);
  canvas->Flush();
  int inked = 0;
  for (uint32_t p : canvas->Pixels()) {
    // Each inked pixel must be premultiplied half-alpha red: alpha at most 0x81, red no more than
    // alpha, and green and blue zero.
    if (!(p >> 24)) continue;
    ++inked;
    EXPECT_LE(Channel(p, 24), 0x81);
    EXPECT_LE(Channel(p, 16), Channel(p, 24));
    EXPECT_EQ(p & 0xFFFF, 0u);
  }
  // More than 30 inked pixels are required, so the checks above are not empty.
  EXPECT_GT(inked, 30);
}

TEST_F(GdiplusRendererTest, UnderlineAndStrikeoutAreDrawnUnderEveryLine) {
  // The longest run of inked pixels in one row: a decoration bar spans the
  // text, glyph strokes do not.
  auto longestRow = [](const GdiplusCanvas& canvas) {
    int best = 0;
    for (int y = 0; y < canvas.GetSize().cy; ++y) {
      int run = 0;
      for (int x = 0; x < canvas.GetSize().cx; ++x) {
        run = (canvas.PixelAt(x, y) >> 24) ? run + 1 : 0;
        best = std::max(best, run);
      }
    }
    return best;
  };
  FontSpec spec;
  spec.size = 16;
  const std::wstring text = L"联系我们 link";
  const Size m = renderer_.MeasureText(text, *renderer_.CreateFont(spec), 0, kTextSingleLine);
  for (bool underline : {false, true}) {
    for (bool strikeout : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "underline " << underline << " strikeout " << strikeout);
      FontSpec decorated = spec;
      decorated.underline = underline;
      decorated.strikeout = strikeout;
      auto font = renderer_.CreateFont(decorated);
      ASSERT_TRUE(font);
      // Underline and strikeout must not change the measured size.
      EXPECT_EQ(renderer_.MeasureText(text, *font, 0, kTextSingleLine), m) << "decorations do not change the size";
      auto canvas = Canvas(200, 40);
      canvas->DrawText(text, {10, 5, 190, 35}, *font, 0xFF1677FF, kTextSingleLine | kTextVCenter);
      canvas->Flush();
      if (underline || strikeout) {
        // A bar runs across nearly the whole measured width; without one, no row is inked for even
        // half of it.
        EXPECT_GE(longestRow(*canvas), m.cx - 2);
      } else {
        EXPECT_LT(longestRow(*canvas), m.cx / 2);
      }
      if (underline) {
        // The bar lies below the glyphs' baseline, inside the line.
        const Rect ink = InkBounds(*canvas);
        int barRow = -1;
        // Scanning up from the bottom of the ink, the first row inked across nearly the whole
        // width is the underline.
        for (int y = ink.bottom - 1; y >= ink.top && barRow < 0; --y) {
          int run = 0;
          for (int x = 0; x < 200; ++x) run += (canvas->PixelAt(x, y) >> 24) != 0;
          if (run >= m.cx - 2) barRow = y;
        }
        // The text is centred in 30 rows starting at y 5, so its line begins at 5 + (30 - m.cy) /
        // 2. The bar must lie below the middle of that line and less than 2 rows past its bottom.
        EXPECT_GT(barRow, 5 + (30 - m.cy) / 2 + m.cy / 2);
        EXPECT_LT(barRow, 5 + (30 + m.cy) / 2 + 2);
      }
    }
  }
  // Wrapped text: a bar under each line.
  FontSpec wrapped = spec;
  wrapped.underline = true;
  auto font = renderer_.CreateFont(wrapped);
  auto canvas = Canvas(120, 120);
  canvas->DrawText(L"您确定退出应用安装程序？", {0, 0, 70, 120}, *font, 0xFF000000, kTextWordBreak);
  canvas->Flush();
  int bars = 0;
  for (int y = 0; y < 120; ++y) {
    int run = 0;
    for (int x = 0; x < 120; ++x) run += (canvas->PixelAt(x, y) >> 24) == 255;
    // A row counts when it has at least 30 opaque pixels and the row above has fewer, so a bar
    // several rows thick counts once.
    bars += run >= 30 && (y == 0 || [&] {
              int above = 0;
              for (int x = 0; x < 120; ++x) above += (canvas->PixelAt(x, y - 1) >> 24) == 255;
              return above < 30;
            }());
  }
  // The text wrapped at width 70 must show at least three such bars.
  EXPECT_GE(bars, 3);
}

}  // namespace
}  // namespace SkinUI
