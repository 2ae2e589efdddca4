#include "ui/platform/resample.h"

#include <gtest/gtest.h>

namespace SkinUI {
namespace {

uint32_t Channel(uint32_t pixel, int k) { return (pixel >> (8 * k)) & 0xFFu; }

// A plain colour stays exactly that colour at any smaller size, translucent
// or not.
TEST(ShrinkTest, PlainColoursStayExact) {
  for (uint32_t colour : {0xFF336699u, 0x80204060u, 0x00000000u}) {
    const std::vector<uint32_t> from(40 * 24, colour);
    for (Size to : {Size{25, 15}, Size{30, 18}, Size{20, 12}, Size{40, 24}, Size{1, 1}}) {
      const std::vector<uint32_t> out = ShrinkPremultiplied(from, {40, 24}, to);
      ASSERT_EQ(out.size(), static_cast<size_t>(to.cx * to.cy));
      for (uint32_t p : out) ASSERT_EQ(p, colour) << to.cx << "x" << to.cy;
    }
  }
}

// Each new pixel is the average of the area it covers: halving averages
// blocks of four, and a one-pixel line keeps its weight, spread over the
// pixels it now shares.
TEST(ShrinkTest, AveragesTheCoveredArea) {
  const std::vector<uint32_t> checker = {0xFFFFFFFFu, 0xFF000000u, 0xFF000000u, 0xFFFFFFFFu};
  const std::vector<uint32_t> half = ShrinkPremultiplied(checker, {2, 2}, {1, 1});
  ASSERT_EQ(half.size(), 1u);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(Channel(half[0], k), 128, 1);
  EXPECT_EQ(Channel(half[0], 3), 255u);

  // A white column 1 of 8 wide on black, at 5 wide (62.5 %): its light is
  // kept, the total over the row stays 255 / 8 of each new pixel's share.
  std::vector<uint32_t> line(8, 0xFF000000u);
  line[3] = 0xFFFFFFFFu;
  const std::vector<uint32_t> out = ShrinkPremultiplied(line, {8, 1}, {5, 1});
  ASSERT_EQ(out.size(), 5u);
  double total = 0;
  for (uint32_t p : out) total += Channel(p, 0);
  EXPECT_NEAR(total * 8.0 / 5.0, 255.0, 4.0);
}

TEST(ShrinkTest, RefusesWhatItCannotShrink) {
  const std::vector<uint32_t> pixels(16, 0xFFFFFFFFu);
  EXPECT_TRUE(ShrinkPremultiplied(pixels, {4, 4}, {5, 4}).empty());
  EXPECT_TRUE(ShrinkPremultiplied(pixels, {4, 4}, {0, 2}).empty());
  EXPECT_TRUE(ShrinkPremultiplied(pixels, {8, 4}, {4, 2}).empty());  // too few pixels for 8 x 4
}

}  // namespace
}  // namespace SkinUI
