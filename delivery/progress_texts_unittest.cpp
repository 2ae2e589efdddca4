#include "delivery/progress_texts.h"

#include <gtest/gtest.h>

#include "common/base/byte_size.h"

namespace delivery {
namespace {

constexpr uint64_t kMiB = 1 << 20;

TEST(ProgressTextsTest, PercentIsTheIntegerPartOfDoneOverTotal) {
  struct Case {
    uint64_t completed;
    int64_t received;
    uint64_t total;
    int percent;
  };
  for (const Case c : {Case{100 * kMiB, 50 * kMiB, 600 * kMiB, 25},
                       Case{500 * kMiB, static_cast<int64_t>(99.9 * kMiB), 600 * kMiB, 99},
                       Case{600 * kMiB, 0, 600 * kMiB, 100},
                       Case{0, 0, 0, 100},          // nothing to fetch: done
                       Case{0, 0, 1, 0},
                       Case{10, 5, 10, 100},        // a body longer than announced stops at the end
                       Case{0, 1, 5ull << 40, 0}}) {  // no 32-bit overflow on large totals
    const ProgressTexts t = MakeProgressTexts({c.completed, c.total, 0, c.received}, base::FormatByteSize);
    EXPECT_EQ(t.value, c.percent) << c.completed << "+" << c.received << "/" << c.total;
    EXPECT_EQ(t.percent, std::to_wstring(c.percent) + L"%");
  }
}

TEST(ProgressTextsTest, SpeedAndSizesUseTheByteSizeFormatter) {
  const ProgressTexts running =
      MakeProgressTexts({2 * kMiB, 10 * kMiB, 1536, static_cast<int64_t>(kMiB)}, base::FormatByteSize);
  EXPECT_EQ(running.speed, L"1.50 KB/s");
  EXPECT_EQ(running.size, L"已完成：3.00 MB/10.0 MB");
  // A local copy being verified: no transfer, so the speed of zero bytes and
  // only the completed files.
  const ProgressTexts verifying = MakeProgressTexts({2 * kMiB, 10 * kMiB, 0, 0}, base::FormatByteSize);
  EXPECT_EQ(verifying.speed, L"0 bytes/s");
  EXPECT_EQ(verifying.size, L"已完成：2.00 MB/10.0 MB");
}

}  // namespace
}  // namespace delivery
