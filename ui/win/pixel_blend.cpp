#include "ui/win/pixel_blend.h"

#include <emmintrin.h>

#include <algorithm>
#include <vector>

namespace SkinUI {
namespace {

// a * (256 - w) + b * w, over 256, per channel; w in 0..256.
uint32_t Mix(uint32_t a, uint32_t b, uint32_t w) {
  if (w == 0 || a == b) return a;
  const uint32_t v = 256 - w;
  const uint32_t rb = (((a & 0x00FF00FFu) * v + (b & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
  const uint32_t ag = (((a >> 8) & 0x00FF00FFu) * v + ((b >> 8) & 0x00FF00FFu) * w) & 0xFF00FF00u;
  return rb | ag;
}

// Where each destination column (or row) samples the source: the two source
// indices, relative to the part, and the weight of the second, in 1/256.
struct Tap {
  int32_t first;
  int32_t second;
  uint32_t weight;
};

// Pixel centres map onto pixel centres: s = (d + 0.5) * sourceLength / destLength - 0.5,
// clamped to the part.
std::vector<Tap> Taps(int32_t destStart, int32_t destLength, int32_t from, int32_t to, int32_t sourceLength) {
  std::vector<Tap> taps;
  taps.reserve(static_cast<size_t>(to - from));
  for (int32_t d = from; d < to; ++d) {
    const int64_t numerator = (2 * int64_t{d - destStart} + 1) * sourceLength - destLength;
    const int64_t fixed = numerator <= 0 ? 0 : numerator * 256 / (2 * int64_t{destLength});
    int32_t first = static_cast<int32_t>(fixed >> 8);
    uint32_t weight = static_cast<uint32_t>(fixed & 255);
    if (first >= sourceLength - 1) {
      first = sourceLength - 1;
      weight = 0;
    }
    taps.push_back({first, std::min(first + 1, sourceLength - 1), weight});
  }
  return taps;
}


// The rows work on four pixels at a time with SSE2 (every processor Windows
// 10 runs on has it): each pixel's channels widened to 16 bits, where the
// products of two bytes and the rounding of ScalePixel fit. Tails go through
// the scalar functions, whose results the vector code reproduces exactly.

// Each channel of four pixels times the matching 16-bit factor, over 255,
// rounded as ScalePixel rounds.
inline __m128i ScaleHalf(__m128i channels, __m128i factors) {
  __m128i t = _mm_add_epi16(_mm_mullo_epi16(channels, factors), _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

inline __m128i Scale4(__m128i pixels, __m128i factorsLow, __m128i factorsHigh) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i low = ScaleHalf(_mm_unpacklo_epi8(pixels, zero), factorsLow);
  const __m128i high = ScaleHalf(_mm_unpackhi_epi8(pixels, zero), factorsHigh);
  return _mm_packus_epi16(low, high);
}

// Source over destination for four premultiplied pixels, as BlendPixel.
inline __m128i Blend4(__m128i dest, __m128i source) {
  const __m128i alpha = _mm_srli_epi32(source, 24);
  const __m128i inverse = _mm_sub_epi32(_mm_set1_epi32(255), alpha);
  const __m128i pair = _mm_or_si128(inverse, _mm_slli_epi32(inverse, 16));
  const __m128i blended =
      _mm_add_epi32(source, Scale4(dest, _mm_unpacklo_epi32(pair, pair), _mm_unpackhi_epi32(pair, pair)));
  const __m128i clear = _mm_cmpeq_epi32(alpha, _mm_setzero_si128());
  return _mm_or_si128(_mm_and_si128(clear, dest), _mm_andnot_si128(clear, blended));
}

// `count` source pixels at opacity `alpha` over `dest`.
void BlendRow(uint32_t* dest, const uint32_t* source, int32_t count, uint8_t alpha) {
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i factors = _mm_set1_epi16(alpha);
  int32_t x = 0;
  for (; x + 4 <= count; x += 4) {
    __m128i from = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + x));
    __m128i* to = reinterpret_cast<__m128i*>(dest + x);
    if (alpha == 255) {
      // Opaque pictures, the common case, are a copy.
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(from, opaque), opaque)) == 0xFFFF) {
        _mm_storeu_si128(to, from);
        continue;
      }
    } else {
      from = Scale4(from, factors, factors);
    }
    _mm_storeu_si128(to, Blend4(_mm_loadu_si128(to), from));
  }
  for (; x < count; ++x) {
    dest[x] = BlendPixel(dest[x], alpha == 255 ? source[x] : ScalePixel(source[x], alpha));
  }
}

// One premultiplied colour over `count` pixels.
void BlendColorRow(uint32_t* dest, uint32_t color, int32_t count) {
  const __m128i from = _mm_set1_epi32(static_cast<int>(color));
  int32_t x = 0;
  for (; x + 4 <= count; x += 4) {
    __m128i* to = reinterpret_cast<__m128i*>(dest + x);
    _mm_storeu_si128(to, Blend4(_mm_loadu_si128(to), from));
  }
  for (; x < count; ++x) dest[x] = BlendPixel(dest[x], color);
}

}  // namespace


uint32_t Premultiply(Color color) {
  const uint32_t alpha = color >> 24;
  if (alpha == 255) return color;
  return (ScalePixel(color | 0xFF000000u, alpha) & 0x00FFFFFFu) | (alpha << 24);
}

void BlendFill(uint32_t* pixels, int32_t stride, const Rect& rect, Color color) {
  const uint32_t source = Premultiply(color);
  for (int32_t y = rect.top; y < rect.bottom; ++y) {
    uint32_t* row = pixels + static_cast<size_t>(y) * stride;
    if ((source >> 24) == 255) {
      std::fill(row + rect.left, row + rect.right, source);
    } else {
      BlendColorRow(row + rect.left, source, rect.Width());
    }
  }
}

void BlendCopy(uint32_t* pixels, int32_t stride, const Rect& rect, const uint32_t* source, int32_t sourceStride,
               int32_t sourceLeft, int32_t sourceTop, uint8_t alpha) {
  for (int32_t y = rect.top; y < rect.bottom; ++y) {
    uint32_t* row = pixels + static_cast<size_t>(y) * stride;
    const uint32_t* from =
        source + static_cast<size_t>(sourceTop + (y - rect.top)) * sourceStride + sourceLeft - rect.left;
    BlendRow(row + rect.left, from + rect.left, rect.Width(), alpha);
  }
}

void BlendScaled(uint32_t* pixels, int32_t stride, const Rect& dest, const Rect& visible, const uint32_t* source,
                 int32_t sourceStride, const Rect& part, uint8_t alpha) {
  const Rect target = dest.Intersect(visible);
  if (target.IsEmpty() || part.IsEmpty() || dest.IsEmpty()) return;
  const std::vector<Tap> columns = Taps(dest.left, dest.Width(), target.left, target.right, part.Width());
  const std::vector<Tap> rows = Taps(dest.top, dest.Height(), target.top, target.bottom, part.Height());
  const uint32_t* origin = source + static_cast<size_t>(part.top) * sourceStride + part.left;
  for (int32_t y = target.top; y < target.bottom; ++y) {
    const Tap& row = rows[static_cast<size_t>(y - target.top)];
    const uint32_t* upper = origin + static_cast<size_t>(row.first) * sourceStride;
    const uint32_t* lower = origin + static_cast<size_t>(row.second) * sourceStride;
    uint32_t* out = pixels + static_cast<size_t>(y) * stride;
    for (int32_t x = target.left; x < target.right; ++x) {
      const Tap& col = columns[static_cast<size_t>(x - target.left)];
      uint32_t p = Mix(upper[col.first], upper[col.second], col.weight);
      if (row.weight) p = Mix(p, Mix(lower[col.first], lower[col.second], col.weight), row.weight);
      if (alpha != 255) p = ScalePixel(p, alpha);
      out[x] = BlendPixel(out[x], p);
    }
  }
}

}  // namespace SkinUI
