// Which changes of a layered window go to the patch laid over it, and that
// the screen (the patch over the window) always shows the latest frame.
#include "ui/platform/frame_patch.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace SkinUI {
namespace {

constexpr Size kClient{160, 100};
const Rect kWhole{0, 0, 160, 100};
// A skinned window: a translucent rim of 4 pixels (its rounded corners and
// shadow) and an opaque body, with one translucent spot in the body, right
// of the bar.
const Rect kBody{4, 4, 156, 96};
const Rect kSpot{151, 60, 155, 70};
const Rect kBar{10, 80, 150, 86};  // an animated bar
const Rect kPicture{10, 10, 150, 70};  // a fading picture

// A screen of frame numbers: what the window shows, what the patch shows,
// and the latest frame drawn in the back buffer, with its translucent pixels.
struct Screen {
  std::vector<int> back = std::vector<int>(kClient.cx * kClient.cy);
  std::vector<bool> translucent = std::vector<bool>(kClient.cx * kClient.cy);
  std::vector<int> window = std::vector<int>(kClient.cx * kClient.cy);
  std::vector<int> patch = window;
  Rect patchBox;
  int frame = 0;

  Screen() { Draw(kWhole); }
  static size_t At(int32_t x, int32_t y) { return static_cast<size_t>(y * kClient.cx + x); }
  static bool Skin(int32_t x, int32_t y) { return !kBody.Contains({x, y}) || kSpot.Contains({x, y}); }
  // Draws a new frame over `r`: the skin's translucent pixels, and all of
  // them when `clear`.
  void Draw(const Rect& r, bool clear = false) {
    ++frame;
    for (int32_t y = r.top; y < r.bottom; ++y)
      for (int32_t x = r.left; x < r.right; ++x) {
        back[At(x, y)] = frame;
        translucent[At(x, y)] = clear || Skin(x, y);
      }
  }
  FramePatch::OpaqueFn Opaque() const {
    return [this](const Rect& r) {
      for (int32_t y = r.top; y < r.bottom; ++y)
        for (int32_t x = r.left; x < r.right; ++x)
          if (translucent[At(x, y)]) return false;
      return true;
    };
  }
  void Copy(std::vector<int>& to, const Rect& r) {
    for (int32_t y = r.top; y < r.bottom; ++y)
      for (int32_t x = r.left; x < r.right; ++x) to[At(x, y)] = back[At(x, y)];
  }
  void Apply(const FramePatch::Pushes& p, const FramePatch& route) {
    Copy(window, p.window);
    if (route.Box().IsEmpty()) patchBox = {};
    if (p.patch.IsEmpty()) return;
    if (p.patch != patchBox) {
      // A popup moved or resized shows nothing until it is drawn.
      patch.assign(patch.size(), -1);
      patchBox = p.patch;
    }
    Copy(patch, p.patchPart.Intersect(p.patch));
  }
  void Retire(FramePatch& route) {
    Copy(window, route.Retire());
    patchBox = {};
  }
  // Pixels the screen shows wrongly: from an older frame than the back
  // buffer's, or through the patch where they are translucent (a plain popup
  // shows them opaque).
  int Wrong() const {
    int wrong = 0;
    for (int32_t y = 0; y < kClient.cy; ++y)
      for (int32_t x = 0; x < kClient.cx; ++x) {
        const bool patched = patchBox.Contains({x, y});
        const int shown = patched ? patch[At(x, y)] : window[At(x, y)];
        wrong += shown != back[At(x, y)] || (patched && translucent[At(x, y)]);
      }
    return wrong;
  }
};

// A frame changing `inPatch` inside the patch's box and `elsewhere` outside it.
FramePatch::Pushes Split(Screen& screen, FramePatch& route, const Rect& elsewhere, const Rect& inPatch) {
  screen.Draw(elsewhere);
  screen.Draw(inPatch);
  const FramePatch::Pushes pushes = route.Route(elsewhere, inPatch, kClient, screen.Opaque());
  screen.Apply(pushes, route);
  return pushes;
}

// A frame changing `changed`, told as the host tells a frame it cannot split:
// all of it as changed, its part in the patch's box as well.
FramePatch::Pushes Frame(Screen& screen, FramePatch& route, const Rect& changed) {
  return Split(screen, route, changed, changed.Intersect(route.Box()));
}

TEST(FramePatchTest, TheBodysAnimationsGoToThePatchAndTheWholeWindowToTheWindow) {
  Screen screen;
  FramePatch route;
  // The first frame is the window's, opaque or not.
  FramePatch::Pushes p = Frame(screen, route, kWhole);
  EXPECT_EQ(p.window, kWhole);
  EXPECT_EQ(route.Box(), Rect{});

  // The bar's changed pixels move along it; the patch grows to hold them and
  // is drawn whole whenever it grows, in part otherwise.
  p = Frame(screen, route, {10, 80, 40, 86});
  EXPECT_EQ(p.window, Rect{});
  EXPECT_EQ(p.patch, (Rect{10, 80, 40, 86}));
  EXPECT_EQ(p.patchPart, p.patch);
  p = Frame(screen, route, {30, 80, 70, 86});
  EXPECT_EQ(p.patch, (Rect{10, 80, 70, 86}));
  EXPECT_EQ(p.patchPart, p.patch);
  p = Frame(screen, route, kBar);
  p = Frame(screen, route, {60, 80, 90, 86});
  EXPECT_EQ(p.window, Rect{});
  EXPECT_EQ(p.patch, kBar);
  EXPECT_EQ(p.patchPart, (Rect{60, 80, 90, 86}));

  // A fade step of the picture: the body between them is opaque, so the
  // patch takes both; later steps draw only the picture.
  p = Split(screen, route, kPicture, kBar);
  EXPECT_EQ(p.window, Rect{});
  EXPECT_EQ(p.patch, Union(kPicture, kBar));
  EXPECT_EQ(p.patchPart, p.patch);
  p = Frame(screen, route, kPicture);
  EXPECT_EQ(p.window, Rect{});
  EXPECT_EQ(p.patchPart, kPicture);
  EXPECT_EQ(screen.Wrong(), 0);

  // The whole window again (a full repaint): the window takes it, and with
  // it the latest pixels everywhere, so the patch goes.
  p = Frame(screen, route, kWhole);
  EXPECT_EQ(p.window, kWhole);
  EXPECT_EQ(p.patch, Rect{});
  EXPECT_EQ(route.Box(), Rect{});
  EXPECT_EQ(screen.Wrong(), 0);
  EXPECT_EQ(route.Route({}, {}, kClient, screen.Opaque()).window, Rect{});
}

TEST(FramePatchTest, TranslucentPixelsAreNeverShownThroughThePatch) {
  Screen screen;
  FramePatch route;
  Frame(screen, route, kWhole);
  // A change reaching the rim (a corner's button) goes to the window and
  // does not start a patch.
  const Rect corner{0, 0, 30, 20};
  FramePatch::Pushes p = Frame(screen, route, corner);
  EXPECT_EQ(p.window, corner);
  EXPECT_EQ(route.Box(), Rect{});

  // The bar through the patch; a change beside it that would make the box
  // hold translucent pixels goes to the window.
  Frame(screen, route, kBar);
  p = Frame(screen, route, {10, 90, 150, 98});
  EXPECT_EQ(p.window, (Rect{10, 90, 150, 98}));
  EXPECT_EQ(route.Box(), kBar);
  EXPECT_EQ(screen.Wrong(), 0);

  // Part of the bar turns translucent (a fade to nothing): the patch is
  // taken away and the window takes its place, with all the patch had shown.
  Frame(screen, route, {10, 80, 50, 86});
  screen.Draw({60, 80, 80, 86}, /*clear=*/true);
  p = route.Route({60, 80, 80, 86}, {60, 80, 80, 86}, kClient, screen.Opaque());
  screen.Apply(p, route);
  EXPECT_EQ(route.Box(), Rect{});
  EXPECT_EQ(p.window, kBar);
  EXPECT_EQ(screen.Wrong(), 0);
}

TEST(FramePatchTest, ThePatchMovesOnlyOnceItsAnimationHasStopped) {
  Screen screen;
  FramePatch route;
  Frame(screen, route, kWhole);
  Frame(screen, route, kBar);
  // Another animation whose box with the bar's would hold the translucent
  // spot: the window takes it while the bar still runs...
  const Rect progress{120, 42, 155, 48};
  FramePatch::Pushes p = Frame(screen, route, progress);
  EXPECT_EQ(p.window, progress);
  EXPECT_EQ(route.Box(), kBar);
  Frame(screen, route, kBar);
  EXPECT_EQ(screen.Wrong(), 0);

  // ...and once the bar has stopped for a few frames, the patch moves to it,
  // the window first catching up where the bar's patch was.
  for (int i = 0; i < FramePatch::kIdleFramesBeforeMove; ++i) {
    p = Frame(screen, route, progress);
    EXPECT_EQ(p.window, progress) << i;
    EXPECT_EQ(screen.Wrong(), 0) << i;
  }
  p = Frame(screen, route, progress);
  EXPECT_EQ(p.window, kBar);
  EXPECT_EQ(p.patch, progress);
  EXPECT_EQ(route.Box(), progress);
  EXPECT_EQ(screen.Wrong(), 0);
}

TEST(FramePatchTest, TheScreenAlwaysShowsTheLatestFrame) {
  // Random frames, small and large, some leaving translucent pixels, with the
  // patch retired now and then (the window moved): after each, every pixel on
  // screen is the latest and none is shown through the patch translucent;
  // after a retirement the window alone is right.
  std::mt19937 random(7);
  auto pick = [&](int32_t limit) { return std::uniform_int_distribution<int32_t>(0, limit)(random); };
  Screen screen;
  FramePatch route;
  Frame(screen, route, kWhole);
  for (int i = 0; i < 3000; ++i) {
    const int32_t w = pick(3) == 0 ? pick(kClient.cx) : pick(40);
    const int32_t h = pick(3) == 0 ? pick(kClient.cy) : pick(12);
    const int32_t x = pick(kClient.cx - w), y = pick(kClient.cy - h);
    const Rect changed{x, y, x + w, y + h};
    if (pick(30) == 0) {
      screen.Draw(changed, /*clear=*/true);
      screen.Apply(route.Route(changed, changed.Intersect(route.Box()), kClient, screen.Opaque()), route);
    } else if (pick(1) == 0) {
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
    if (pick(20) == 0) {
      screen.Retire(route);
      ASSERT_EQ(screen.window, screen.back) << "frame " << i;
    }
  }
}

TEST(FramePatchTest, AllOpaqueLooksAtEveryPixelOfTheRectangle) {
  const Size size{40, 3};
  std::vector<uint32_t> pixels(size.cx * size.cy, 0xFF102030u);
  EXPECT_TRUE(AllOpaque(pixels, size, {0, 0, 40, 3}));
  pixels[2 * 40 + 37] = 0xFE102030u;
  EXPECT_FALSE(AllOpaque(pixels, size, {0, 0, 40, 3}));
  EXPECT_FALSE(AllOpaque(pixels, size, {37, 2, 38, 3}));
  EXPECT_TRUE(AllOpaque(pixels, size, {0, 0, 37, 3}));
  EXPECT_TRUE(AllOpaque(pixels, size, {0, 0, 40, 2}));
  EXPECT_FALSE(AllOpaque(pixels, size, {30, 0, 90, 90})) << "clipped to the pixels, not refused";
  EXPECT_FALSE(AllOpaque(std::span<const uint32_t>(pixels).first(10), size, {0, 0, 1, 1})) << "too few pixels";
}

}  // namespace
}  // namespace SkinUI
