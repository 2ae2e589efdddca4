#include "ui/platform/resample.h"

#include <algorithm>
#include <cmath>

namespace SkinUI {
namespace {

// The source pixels one new pixel covers and their weights, which add up to
// 1 << 16 for each new pixel.
struct Span {
  int32_t first = 0;
  std::vector<uint32_t> weights;
};

std::vector<Span> Spans(int32_t from, int32_t to) {
  std::vector<Span> spans(static_cast<size_t>(to));
  const double step = static_cast<double>(from) / to;
  for (int32_t i = 0; i < to; ++i) {
    const double start = i * step, end = (i + 1) * step;
    Span& span = spans[static_cast<size_t>(i)];
    span.first = static_cast<int32_t>(start);
    const int32_t last = std::min(from - 1, static_cast<int32_t>(std::ceil(end)) - 1);
    uint32_t given = 0;
    for (int32_t s = span.first; s <= last; ++s) {
      const double cover = std::min<double>(end, s + 1) - std::max<double>(start, s);
      const auto weight = static_cast<uint32_t>(std::lround(cover / step * 65536.0));
      span.weights.push_back(weight);
      given += weight;
    }
    // Rounding goes to the largest share, so a plain colour stays exact.
    auto largest = std::max_element(span.weights.begin(), span.weights.end());
    *largest = *largest + 65536u - given;
  }
  return spans;
}

// Four channels of a pixel, widened for the sums.
struct Sum {
  // At most 255 << 16 each: the weights of a new pixel add up to 1 << 16.
  uint32_t c[4] = {0, 0, 0, 0};
  void Add(uint32_t pixel, uint32_t weight) {
    for (int k = 0; k < 4; ++k) c[k] += ((pixel >> (8 * k)) & 0xFFu) * weight;
  }
  uint32_t Pixel() const {
    uint32_t out = 0;
    for (int k = 0; k < 4; ++k) out |= std::min<uint32_t>(255, (c[k] + 32768) >> 16) << (8 * k);
    return out;
  }
};

}  // namespace

std::vector<uint32_t> ShrinkPremultiplied(std::span<const uint32_t> pixels, Size from, Size to) {
  if (from.cx <= 0 || from.cy <= 0 || to.cx <= 0 || to.cy <= 0 || to.cx > from.cx || to.cy > from.cy ||
      pixels.size() < static_cast<size_t>(from.cx) * static_cast<size_t>(from.cy)) {
    return {};
  }
  // Rows first, then columns of the narrowed rows.
  const std::vector<Span> columns = Spans(from.cx, to.cx);
  std::vector<uint32_t> narrow(static_cast<size_t>(to.cx) * static_cast<size_t>(from.cy));
  for (int32_t y = 0; y < from.cy; ++y) {
    const uint32_t* row = pixels.data() + static_cast<size_t>(y) * from.cx;
    uint32_t* out = narrow.data() + static_cast<size_t>(y) * to.cx;
    for (int32_t x = 0; x < to.cx; ++x) {
      const Span& span = columns[static_cast<size_t>(x)];
      Sum sum;
      for (size_t k = 0; k < span.weights.size(); ++k) sum.Add(row[span.first + static_cast<int32_t>(k)], span.weights[k]);
      out[x] = sum.Pixel();
    }
  }
  const std::vector<Span> rows = Spans(from.cy, to.cy);
  std::vector<uint32_t> result(static_cast<size_t>(to.cx) * static_cast<size_t>(to.cy));
  for (int32_t y = 0; y < to.cy; ++y) {
    const Span& span = rows[static_cast<size_t>(y)];
    uint32_t* out = result.data() + static_cast<size_t>(y) * to.cx;
    for (int32_t x = 0; x < to.cx; ++x) {
      Sum sum;
      for (size_t k = 0; k < span.weights.size(); ++k) {
        sum.Add(narrow[static_cast<size_t>(span.first + static_cast<int32_t>(k)) * to.cx + x], span.weights[k]);
      }
      out[x] = sum.Pixel();
    }
  }
  return result;
}

}  // namespace SkinUI
