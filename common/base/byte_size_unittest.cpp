#include "common/base/byte_size.h"

#include <gtest/gtest.h>

namespace base {
namespace {

// The same table runs on Windows (the shell's formatter under Wine) and on
// Linux (the written-out rule), so the two agree on every size tested here.
TEST(ByteSizeTest, ThreeTruncatedSignificantDigits) {
  const struct {
    uint64_t bytes;
    const wchar_t* text;
  } cases[] = {
      {0, L"0 bytes"},
      {532, L"532 bytes"},
      {1023, L"1023 bytes"},
      {1024, L"1.00 KB"},
      {1340, L"1.30 KB"},
      {23506, L"22.9 KB"},
      {1000 * 1024 - 1, L"999 KB"},
      {1000 * 1024, L"0.97 MB"},
      {2400016, L"2.28 MB"},
      {150ull << 20, L"150 MB"},
      {(600ull << 20) - 1, L"599 MB"},
      {1073741824, L"1.00 GB"},
      {2400000000, L"2.23 GB"},
      {8589934591, L"7.99 GB"},
      {10ull << 30, L"10.0 GB"},
      {(10ull << 30) - 1, L"9.99 GB"},
      {1ull << 40, L"1.00 TB"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatByteSize(c.bytes), c.text) << c.bytes;
}

}  // namespace
}  // namespace base
