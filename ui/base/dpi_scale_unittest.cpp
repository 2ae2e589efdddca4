#include "ui/base/dpi_scale.h"

#include <gtest/gtest.h>

namespace SkinUI {
namespace {

constexpr uint32_t kDpis[] = {96, 120, 144, 168, 192, 240};

TEST(DpiScaleTest, EdgesRoundHalvesUp) {
  struct Case {
    uint32_t dpi;
    int32_t tree;
    int32_t device;
  } cases[] = {
      {96, 574, 574},  {120, 1, 1},     {120, 2, 3},      {120, 574, 718}, {120, -2, -2},
      {144, 1, 2},     {144, 574, 861}, {144, -1, -1},    {192, 574, 1148}, {192, 819, 1638},
      {192, 698, 1396}, {120, 698, 873}, {0, 574, 574},   {100000, 574, 574},
  };
  for (const Case& c : cases) EXPECT_EQ(DpiScale(c.dpi).Edge(c.tree), c.device) << c.dpi << " " << c.tree;
  EXPECT_EQ(DpiScale(120).Length(0), 0);
  EXPECT_EQ(DpiScale(120).Length(1), 1);
  EXPECT_EQ(DpiScale(144).Length(1), 2);
  // Font sizes round down: text never outgrows its scaled box.
  EXPECT_EQ(DpiScale(144).LengthDown(13), 19);
  EXPECT_EQ(DpiScale(120).LengthDown(11), 13);
  EXPECT_EQ(DpiScale(192).LengthDown(12), 24);
}

// Every device pixel belongs to exactly one tree unit, and a rectangle taken
// back to the tree covers what it was made from.
TEST(DpiScaleTest, TreeCoordinatesInvertEdges) {
  for (uint32_t dpi : kDpis) {
    const DpiScale scale(dpi);
    for (int32_t u = -40; u < 1200; ++u) {
      ASSERT_GT(scale.Edge(u + 1), scale.Edge(u)) << dpi;
      ASSERT_EQ(scale.TreeCoordinate(scale.Edge(u)), u) << dpi;
    }
    for (int32_t d = -40; d < 1500; ++d) {
      const int32_t u = scale.TreeCoordinate(d);
      ASSERT_LE(scale.Edge(u), d) << dpi << " " << d;
      ASSERT_GT(scale.Edge(u + 1), d) << dpi << " " << d;
    }
    const Rect device{3, 7, 101, 58};
    const Rect covered = scale.ToDevice(scale.ToTreeCovering(device));
    EXPECT_EQ(covered.Intersect(device), device) << dpi;
    EXPECT_EQ(scale.ToTree(scale.ToDevice(Size{819, 574})), (Size{819, 574})) << dpi;
  }
}

}  // namespace
}  // namespace SkinUI
