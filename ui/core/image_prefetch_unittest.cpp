// Images decoded ahead on the prefetch thread: what Take hands out, and that
// it waits for an image still being decoded; it goes with images untaken.
#include "ui/core/image_prefetch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "ui/platform/recording_renderer.h"
#include "ui/testing/zip_writer.h"

namespace SkinUI {
namespace {

using ::testing::ElementsAre;

std::vector<uint8_t> Package() {
  return testing::MakeZip({{"img/a.png", testing::FakePng(2, 3)},
                           {"img/b.png", testing::FakePng(4, 5)},
                           {"img/bad.png", "not an image"}});
}

ImagePrefetch::Decoder Recording() {
  return [](std::span<const uint8_t> bytes, std::wstring_view name) {
    return RecordingRenderer().DecodeImage(bytes, name);
  };
}

TEST(ImagePrefetchTest, HandsEachListedImageOutOnce) {
  ImagePrefetch prefetch(Package(), {L"img\\a.png", L"img/b.png", L"img/bad.png", L"img/missing.png"}, Recording());
  // Paths compare as the window folds them.
  auto a = prefetch.Take(L"IMG/A.png");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->Width(), 2);
  EXPECT_EQ(a->Name(), L"img\\a.png");
  EXPECT_FALSE(prefetch.Take(L"img/a.png"));       // taken before
  EXPECT_FALSE(prefetch.Take(L"img/bad.png"));     // undecodable: the caller decodes
  EXPECT_FALSE(prefetch.Take(L"img/missing.png"));  // not in the package
  EXPECT_FALSE(prefetch.Take(L"img/other.png"));    // not listed
  EXPECT_THAT(prefetch.UntakenForTesting(), ElementsAre(L"img/b.png"));
  // The prefetch goes with b's image still in it (the sanitizer runs watch this).
}

TEST(ImagePrefetchTest, TakeWaitsForAnImageStillBeingDecoded) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> decoded{false};
  ImagePrefetch prefetch(Package(), {L"img/a.png"},
                         [&](std::span<const uint8_t> bytes, std::wstring_view name) {
                           released.wait();
                           decoded = true;
                           return RecordingRenderer().DecodeImage(bytes, name);
                         });
  auto taken = std::async(std::launch::async, [&] { return prefetch.Take(L"img/a.png"); });
  EXPECT_EQ(taken.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  release.set_value();
  auto image = taken.get();
  EXPECT_TRUE(decoded);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Height(), 3);
}

}  // namespace
}  // namespace SkinUI
