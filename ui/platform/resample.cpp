#include "ui/platform/resample.h"

#include <algorithm>
#include <cmath>

namespace SkinUI {
namespace {

// Weights are in 1/256: the sums of two 8-bit channels of a 32-bit word then
// stay within their 16-bit lanes (at most 255 × 256 + 128), so a pixel is
// two multiplications a source pixel.
constexpr uint32_t kOne = 256;

// The source pixels each new pixel covers: taps[first .. first + count) of
// `weights` apply to source indices from[i] on. The weights of a new pixel
// add up to kOne.
struct Spans {
  std::vector<int32_t> from;
  std::vector<int32_t> first;
  std::vector<int32_t> count;
  std::vector<uint32_t> weights;
};

Spans MakeSpans(int32_t from, int32_t to) {
  Spans spans;
  spans.from.reserve(static_cast<size_t>(to));
  spans.first.reserve(static_cast<size_t>(to));
  spans.count.reserve(static_cast<size_t>(to));
  const double step = static_cast<double>(from) / to;
  for (int32_t i = 0; i < to; ++i) {
    const double start = i * step, end = (i + 1) * step;
    const auto begin = static_cast<int32_t>(start);
    const int32_t last = std::min(from - 1, static_cast<int32_t>(std::ceil(end)) - 1);
    const size_t at = spans.weights.size();
    uint32_t given = 0;
    for (int32_t s = begin; s <= last; ++s) {
      const double cover = std::min<double>(end, s + 1) - std::max<double>(start, s);
      const auto weight = static_cast<uint32_t>(std::lround(cover / step * kOne));
      spans.weights.push_back(weight);
      given += weight;
    }
    // Rounding goes to the largest share, so a plain colour stays exact.
    auto largest = std::max_element(spans.weights.begin() + static_cast<std::ptrdiff_t>(at), spans.weights.end());
    *largest = *largest + kOne - given;
    spans.from.push_back(begin);
    spans.first.push_back(static_cast<int32_t>(at));
    spans.count.push_back(last - begin + 1);
  }
  return spans;
}

// Blue and red (and alpha and green) of a pixel as two 16-bit lanes.
inline uint32_t Low(uint32_t p) { return p & 0x00FF00FFu; }
inline uint32_t High(uint32_t p) { return (p >> 8) & 0x00FF00FFu; }
inline uint32_t Pack(uint32_t low, uint32_t high) {
  return (((low + 0x00800080u) >> 8) & 0x00FF00FFu) | ((high + 0x00800080u) & 0xFF00FF00u);
}

}  // namespace

std::vector<uint32_t> ShrinkPremultiplied(std::span<const uint32_t> pixels, Size from, Size to) {
  if (from.cx <= 0 || from.cy <= 0 || to.cx <= 0 || to.cy <= 0 || to.cx > from.cx || to.cy > from.cy ||
      pixels.size() < static_cast<size_t>(from.cx) * static_cast<size_t>(from.cy)) {
    return {};
  }
  // Rows first, then columns of the narrowed rows, a row at a time.
  const Spans columns = MakeSpans(from.cx, to.cx);
  std::vector<uint32_t> narrow(static_cast<size_t>(to.cx) * static_cast<size_t>(from.cy));
  for (int32_t y = 0; y < from.cy; ++y) {
    const uint32_t* row = pixels.data() + static_cast<size_t>(y) * from.cx;
    uint32_t* out = narrow.data() + static_cast<size_t>(y) * to.cx;
    for (int32_t x = 0; x < to.cx; ++x) {
      const uint32_t* source = row + columns.from[static_cast<size_t>(x)];
      const uint32_t* weight = columns.weights.data() + columns.first[static_cast<size_t>(x)];
      uint32_t low = 0, high = 0;
      for (int32_t k = 0; k < columns.count[static_cast<size_t>(x)]; ++k) {
        low += Low(source[k]) * weight[k];
        high += High(source[k]) * weight[k];
      }
      out[x] = Pack(low, high);
    }
  }
  const Spans rows = MakeSpans(from.cy, to.cy);
  std::vector<uint32_t> result(static_cast<size_t>(to.cx) * static_cast<size_t>(to.cy));
  std::vector<uint32_t> low(static_cast<size_t>(to.cx)), high(static_cast<size_t>(to.cx));
  for (int32_t y = 0; y < to.cy; ++y) {
    std::fill(low.begin(), low.end(), 0u);
    std::fill(high.begin(), high.end(), 0u);
    const uint32_t* weight = rows.weights.data() + rows.first[static_cast<size_t>(y)];
    for (int32_t k = 0; k < rows.count[static_cast<size_t>(y)]; ++k) {
      const uint32_t* source = narrow.data() + static_cast<size_t>(rows.from[static_cast<size_t>(y)] + k) * to.cx;
      const uint32_t w = weight[k];
      for (int32_t x = 0; x < to.cx; ++x) {
        low[static_cast<size_t>(x)] += Low(source[x]) * w;
        high[static_cast<size_t>(x)] += High(source[x]) * w;
      }
    }
    uint32_t* out = result.data() + static_cast<size_t>(y) * to.cx;
    for (int32_t x = 0; x < to.cx; ++x) out[x] = Pack(low[static_cast<size_t>(x)], high[static_cast<size_t>(x)]);
  }
  return result;
}

}  // namespace SkinUI
