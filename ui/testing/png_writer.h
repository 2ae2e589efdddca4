#pragma once
// PNG fixtures for tests: 8-bit RGBA, unfiltered, one IDAT, so that tests
// decode real files whose every pixel they know.
#include <cstdint>
#include <vector>

namespace SkinUI::testing {

// `argb` holds 0xAARRGGBB words (not premultiplied), `width` a row.
std::vector<uint8_t> EncodePng(const std::vector<uint32_t>& argb, int width, int height);

}  // namespace SkinUI::testing
