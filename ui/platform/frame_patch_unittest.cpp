// Which changes of a layered window go to the patch laid over it, and that
// the screen (the patch over the window) always shows the latest frame.
#include "ui/platform/frame_patch.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace SkinUI {
namespace {

constexpr Size kClient{160, 100};  // a sixteenth is 1000 pixels
const Rect kBar{10, 80, 150, 86};  // 840 pixels: an animated bar
const Rect kPicture{0, 0, 160, 70};

// A screen of frame numbers: what the window shows, what the patch shows,
// and the latest frame drawn in the back buffer.
struct Screen {
  std::vector<int> back = std::vector<int>(kClient.cx * kClient.cy);
  std::vector<int> window = back;
  std::vector<int> patch = back;
  Rect patchBox;
  int frame = 0;

  static size_t At(int32_t x, int32_t y) { return static_cast<size_t>(y * kClient.cx + x); }
  void Draw(const Rect& r) {
    ++frame;
    for (int32_t y = r.top; y < r.bottom; ++y)
      for (int32_t x = r.left; x < r.right; ++x) back[At(x, y)] = frame;
  }
  void Copy(std::vector<int>& to, const Rect& r) {
    for (int32_t y = r.top; y < r.bottom; ++y)
      for (int32_t x = r.left; x < r.right; ++x) to[At(x, y)] = back[At(x, y)];
  }
  void Apply(const FramePatch::Pushes& p) {
    Copy(window, p.window);
    if (!p.patch.IsEmpty()) {
      patchBox = p.patch;
      Copy(patch, p.patch);
    }
  }
  void Retire(FramePatch& route) {
    Copy(window, route.Retire());
    patchBox = {};
  }
  // Pixels the screen shows from an older frame than the back buffer's.
  int Wrong() const {
    int wrong = 0;
    for (int32_t y = 0; y < kClient.cy; ++y)
      for (int32_t x = 0; x < kClient.cx; ++x) {
        const int shown = patchBox.Contains({x, y}) ? patch[At(x, y)] : window[At(x, y)];
        wrong += shown != back[At(x, y)];
      }
    return wrong;
  }
};

// A frame changing `inPatch` inside the patch's box and `elsewhere` outside it.
FramePatch::Pushes Split(Screen& screen, FramePatch& route, const Rect& elsewhere, const Rect& inPatch) {
  screen.Draw(elsewhere);
  screen.Draw(inPatch);
  const FramePatch::Pushes pushes = route.Route(elsewhere, inPatch, kClient);
  screen.Apply(pushes);
  return pushes;
}

// A frame changing `changed`, told as the host tells a frame it cannot split:
// all of it as changed, its part in the patch's box as well.
FramePatch::Pushes Frame(Screen& screen, FramePatch& route, const Rect& changed) {
  return Split(screen, route, changed, changed.Intersect(route.Box()));
}

TEST(FramePatchTest, AnAnimatedBarGoesToThePatchAndLargeChangesToTheWindow) {
  Screen screen;
  FramePatch route;
  // The bar's changed pixels move along it; the patch grows to hold them.
  FramePatch::Pushes p = Frame(screen, route, {10, 80, 40, 86});
  EXPECT_EQ(p.window, Rect{});
  EXPECT_EQ(p.patch, (Rect{10, 80, 40, 86}));
  p = Frame(screen, route, {30, 80, 70, 86});
  EXPECT_EQ(p.window, Rect{});
  EXPECT_EQ(p.patch, (Rect{10, 80, 70, 86}));
  for (int i = 0; i < 5; ++i) p = Frame(screen, route, kBar);
  EXPECT_EQ(p.window, Rect{});
  EXPECT_EQ(p.patch, kBar);

  // A cross-fade step with the bar: the window takes the picture, the patch
  // the bar.
  p = Split(screen, route, kPicture, kBar);
  EXPECT_EQ(p.window, kPicture);
  EXPECT_EQ(p.patch, kBar);
  EXPECT_EQ(screen.Wrong(), 0);
  // Told as one change: the window takes both, the patch its part again.
  p = Frame(screen, route, Union(kPicture, kBar));
  EXPECT_EQ(p.window, Union(kPicture, kBar));
  EXPECT_EQ(p.patch, kBar);
  // A fade step alone leaves the patch as it is.
  p = Frame(screen, route, kPicture);
  EXPECT_EQ(p.window, kPicture);
  EXPECT_EQ(p.patch, Rect{});
  EXPECT_EQ(screen.Wrong(), 0);

  // The whole window changes: never to the patch.
  FramePatch fresh;
  EXPECT_EQ(fresh.Route({0, 0, 160, 100}, {}, kClient).window, (Rect{0, 0, 160, 100}));
  EXPECT_EQ(fresh.Box(), Rect{});
  EXPECT_EQ(fresh.Route({}, {}, kClient).window, Rect{});
}

TEST(FramePatchTest, ThePatchStaysSmallAndMovesOnlyOnceItsAnimationHasStopped) {
  Screen screen;
  FramePatch route;
  Frame(screen, route, kBar);
  // A button hovered while the bar runs: together too large, so the window.
  const Rect button{10, 10, 40, 30};
  FramePatch::Pushes p = Frame(screen, route, button);
  EXPECT_EQ(p.window, button);
  EXPECT_EQ(route.Box(), kBar);
  Frame(screen, route, kBar);
  EXPECT_EQ(screen.Wrong(), 0);

  // The bar stops (its page is left); another small animation starts: the
  // window first, then after a few frames the patch moves to it.
  const Rect progress{20, 40, 120, 48};
  for (int i = 0; i < FramePatch::kIdleFramesBeforeMove; ++i) {
    p = Frame(screen, route, progress);
    EXPECT_EQ(p.window, progress) << i;
    EXPECT_EQ(screen.Wrong(), 0) << i;
  }
  // The window first catches up where the bar's patch was.
  p = Frame(screen, route, progress);
  EXPECT_EQ(p.window, kBar);
  EXPECT_EQ(p.patch, progress);
  EXPECT_EQ(route.Box(), progress);
  EXPECT_EQ(screen.Wrong(), 0);
}

TEST(FramePatchTest, TheScreenAlwaysShowsTheLatestFrame) {
  // Random frames, small and large, with the patch retired now and then (the
  // window moved): after each, every pixel on screen is the latest, the patch
  // never grows past its share, and after a retirement the window alone is.
  std::mt19937 random(7);
  auto pick = [&](int32_t limit) { return std::uniform_int_distribution<int32_t>(0, limit)(random); };
  Screen screen;
  FramePatch route;
  for (int i = 0; i < 3000; ++i) {
    const int32_t w = pick(3) == 0 ? pick(kClient.cx) : pick(40);
    const int32_t h = pick(3) == 0 ? pick(kClient.cy) : pick(12);
    const int32_t x = pick(kClient.cx - w), y = pick(kClient.cy - h);
    const Rect changed{x, y, x + w, y + h};
    if (pick(1) == 0) {
      Frame(screen, route, changed);
    } else {
      // Told apart, as the host does when it knows the frame's pixels: the
      // part in the patch's box, and a box around the rest.
      const Rect box = route.Box();
      const Rect inPatch = changed.Intersect(box);
      Rect elsewhere = changed;
      if (!inPatch.IsEmpty() && inPatch.left == changed.left && inPatch.right == changed.right) {
        if (inPatch.top == changed.top) elsewhere.top = inPatch.bottom;
        if (inPatch.bottom == changed.bottom) elsewhere.bottom = inPatch.top;
      }
      if (elsewhere.IsEmpty()) elsewhere = {};
      Split(screen, route, elsewhere, inPatch);
    }
    ASSERT_EQ(screen.Wrong(), 0) << "frame " << i;
    ASSERT_LE(int64_t{route.Box().Width()} * route.Box().Height(),
              int64_t{kClient.cx} * kClient.cy / FramePatch::kMaxShareDivisor);
    if (pick(20) == 0) {
      screen.Retire(route);
      ASSERT_EQ(screen.window, screen.back) << "frame " << i;
    }
  }
}

}  // namespace
}  // namespace SkinUI
