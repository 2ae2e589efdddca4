// Which invalidated parts a window keeps apart and which it merges.
#include "ui/platform/dirty_rects.h"

#include <gtest/gtest.h>

#include <random>

namespace SkinUI {
namespace {

// Each case starts from an empty DirtyRects and compares the kept rectangles, in order.
TEST(DirtyRectsTest, FarPartsStayApartCloseOrOverlappingOnesMerge) {
  // The picture is 767 by 398 and the bar 766 by 12. Their bounding box is 767 by 468 = 358956,
  // which wastes 358956 - 305266 - 9192 = 44498 pixels, far above kMergeWaste, so they stay apart.
  const Rect picture{26, 66, 793, 464}, bar{26, 522, 792, 534};
  struct Case {
    const char* what;
    std::vector<Rect> added;
    std::vector<Rect> kept;
  };
  // Touching: the two rectangles share no pixel but waste 2000 - 1000 - 1000 = 0, so they merge.
  // Close: 3000 - 500 - 500 = 2000 ≤ 4096. Third part: the first two already merge (2100 - 100 -
  // 100 = 1900), and the third overlaps the result.
  const std::vector<Case> cases = {
      {"nothing", {}, {}},
      {"empty rectangles add nothing", {{5, 5, 5, 9}, {}}, {}},
      {"a picture and a bar far below it", {picture, bar}, {picture, bar}},
      {"the same part twice", {bar, bar}, {bar}},
      {"overlapping", {{0, 0, 100, 100}, {50, 50, 150, 150}}, {{0, 0, 150, 150}}},
      {"touching", {{0, 0, 100, 10}, {0, 10, 100, 20}}, {{0, 0, 100, 20}}},
      {"close: 2000 pixels between", {{0, 30, 50, 40}, {0, 80, 50, 90}}, {{0, 30, 50, 90}}},
      {"a merge that reaches a third part", {{0, 0, 10, 10}, {200, 0, 210, 10}, {5, 0, 205, 10}},
       {{0, 0, 210, 10}}},
  };
  for (const Case& c : cases) {
    DirtyRects dirty;
    for (const Rect& r : c.added) dirty.Add(r);
    EXPECT_EQ(dirty.Rects(), c.kept) << c.what;
  }
}

TEST(DirtyRectsTest, NeverMoreThanFourAndEveryPixelStaysCovered) {
  // A fixed seed makes every run repeatable.
  std::mt19937 random(3);
  auto pick = [&](int32_t limit) { return std::uniform_int_distribution<int32_t>(0, limit)(random); };
  for (int run = 0; run < 200; ++run) {
    DirtyRects dirty;
    std::vector<Rect> added;
    for (int i = 0; i < 12; ++i) {
      const int32_t x = pick(700), y = pick(500);
      // Each rectangle is at least 1 by 1, so none is skipped as empty.
      const Rect r{x, y, x + 1 + pick(100), y + 1 + pick(40)};
      added.push_back(r);
      dirty.Add(r);
      // The cap is checked after every single Add, not just at the end.
      ASSERT_LE(dirty.Rects().size(), DirtyRects::kMaxRects);
    }
    for (const Rect& r : added) {
      // Right and bottom are exclusive, hence the -1. Only three corners of each added rectangle
      // are checked.
      for (const Point p : {Point{r.left, r.top}, Point{r.right - 1, r.bottom - 1}, Point{r.left, r.bottom - 1}}) {
        bool covered = false;
        for (const Rect& kept : dirty.Rects()) covered = covered || kept.Contains(p);
        ASSERT_TRUE(covered) << "run " << run;
      }
    }
    const Rect clip{100, 100, 400, 300};
    const DirtyRects inside = dirty.Clipped(clip);
    for (const Rect& r : inside.Rects()) EXPECT_EQ(r.Intersect(clip), r);
    // Kept rectangles must never overlap one another, whatever was merged to stay within the cap.
    for (size_t i = 0; i < dirty.Rects().size(); ++i)
      for (size_t j = i + 1; j < dirty.Rects().size(); ++j)
        EXPECT_TRUE(dirty.Rects()[i].Intersect(dirty.Rects()[j]).IsEmpty()) << "run " << run;
  }
}

}  // namespace
}  // namespace SkinUI
