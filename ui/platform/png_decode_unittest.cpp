// PNG decoding: the premultiplied pixels of known files, and refusals of
// damaged, oversized and foreign data.
#include "ui/platform/png_decode.h"

#include <gtest/gtest.h>

#include "ui/testing/png_writer.h"

namespace SkinUI {
namespace {

using testing::EncodePng;

TEST(PngDecodeTest, PremultipliedPixelsInRowOrder) {
  // Opaque, clear (its colour dropped), half and nearly clear pixels; the
  // second row shows rows are not swapped.
  const std::vector<uint32_t> argb = {0xFF102030, 0x00FFFFFF, 0x80FF8000,
                                      0x01FFFFFF, 0xFEFF0000, 0xFF0000FF};
  auto image = DecodePng(EncodePng(argb, 3, 2));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 3);
  EXPECT_EQ(image->height, 2);
  EXPECT_EQ(image->pixels, (std::vector<uint32_t>{0xFF102030, 0x00000000, 0x80804000,
                                                  0x01010101, 0xFEFE0000, 0xFF0000FF}));
}

TEST(PngDecodeTest, RefusesWhatIsNotAUsablePng) {
  const std::vector<uint8_t> good = EncodePng(std::vector<uint32_t>(16, 0xFF000000), 4, 4);
  std::vector<uint8_t> truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
  std::vector<uint8_t> badData = good;
  badData[41] = 0;  // the compressed pixels' zlib header: no such method
  // The header claims 2^14 x 2^13 pixels, over the limit, before any pixel data.
  std::vector<uint8_t> huge = good;
  huge[16] = 0, huge[17] = 0, huge[18] = 0x40, huge[19] = 0;
  huge[20] = 0, huge[21] = 0, huge[22] = 0x20, huge[23] = 0;
  // The pixel chunk claims 1.3 GB: refused before anything that size is allocated.
  std::vector<uint8_t> longChunk = good;
  longChunk[33] = 0x4D;
  const std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x3B};
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {{"empty", {}}, {"truncated", truncated}, {"damaged pixel data", badData},
               {"over the pixel limit", huge}, {"a chunk longer than the data", longChunk},
               {"a GIF", gif}};
  for (const auto& c : cases) {
    EXPECT_FALSE(DecodePng(c.bytes)) << c.what;
  }
  EXPECT_TRUE(DecodePng(good));
}

}  // namespace
}  // namespace SkinUI
