// Which part of a repaint reaches the screen: only the pixels that changed,
// bounded by one rectangle, and nothing when none did.
#include "ui/platform/shown_frame.h"

#include <gtest/gtest.h>

#include <vector>

namespace SkinUI {
namespace {

constexpr Size kSize{8, 6};

std::vector<uint32_t> Frame(uint32_t fill = 0xFF102030) {
  return std::vector<uint32_t>(static_cast<size_t>(kSize.cx * kSize.cy), fill);
}

void Set(std::vector<uint32_t>& f, int32_t x, int32_t y, uint32_t v) { f[static_cast<size_t>(y * kSize.cx + x)] = v; }

TEST(ShownFrameTest, OnlyTheChangedPixelsOfTheDirtyPartAreReported) {
  const Rect all{0, 0, kSize.cx, kSize.cy};
  struct Case {
    const char* what;
    std::vector<std::pair<int32_t, int32_t>> changed;  // pixels given a new value
    Rect dirty;
    Rect expected;
  };
  const std::vector<Case> cases = {
      {"nothing changed", {}, all, {}},
      {"one pixel", {{3, 2}}, all, {3, 2, 4, 3}},
      {"two pixels: their bounding box", {{1, 4}, {6, 1}}, all, {1, 1, 7, 5}},
      {"a change outside the dirty part is not seen", {{7, 5}}, {0, 0, 4, 4}, {}},
      {"the dirty part clips the box", {{1, 1}, {6, 4}}, {0, 0, 4, 3}, {1, 1, 2, 2}},
      {"a dirty part beyond the window is clipped", {{7, 5}}, {5, 5, 20, 20}, {7, 5, 8, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShownFrame shown;
    auto frame = Frame();
    ASSERT_EQ(shown.Update(frame, kSize, all), all);  // the first frame goes out whole
    for (auto [x, y] : c.changed) Set(frame, x, y, 0x80FFFFFF);
    EXPECT_EQ(shown.Update(frame, kSize, c.dirty), c.expected);
    // What was reported is now shown; a second paint of the same pixels is not.
    EXPECT_EQ(shown.Update(frame, kSize, c.dirty), Rect{});
  }
}

TEST(ShownFrameTest, AChangeLeftOutsideADirtyPartIsReportedWhenItsPartIsRepainted) {
  const Rect all{0, 0, kSize.cx, kSize.cy};
  ShownFrame shown;
  auto frame = Frame();
  shown.Update(frame, kSize, all);
  Set(frame, 7, 5, 0);
  EXPECT_EQ(shown.Update(frame, kSize, {0, 0, 4, 4}), Rect{});
  EXPECT_EQ(shown.Update(frame, kSize, all), (Rect{7, 5, 8, 6}));
}

TEST(ShownFrameTest, AfterForgetOrANewSizeTheWholeDirtyPartGoesOut) {
  const Rect all{0, 0, kSize.cx, kSize.cy};
  ShownFrame shown;
  const auto frame = Frame();
  shown.Update(frame, kSize, all);
  shown.Forget();
  EXPECT_EQ(shown.Update(frame, kSize, {2, 2, 5, 5}), (Rect{2, 2, 5, 5}));
  EXPECT_EQ(shown.Update(frame, kSize, all), Rect{});
  const Size smaller{4, 6};
  EXPECT_EQ(shown.Update(frame, smaller, all), (Rect{0, 0, 4, 6}));
  // Pixels shorter than the size: nothing is reported rather than read past them.
  EXPECT_EQ(shown.Update(std::vector<uint32_t>(3), kSize, all), Rect{});
}

}  // namespace
}  // namespace SkinUI
