#pragma once
// Shrinking premultiplied 32-bit pixels (0xAARRGGBB words, alpha
// premultiplied) with an area filter: each new pixel is the average of the
// source area it covers, partly covered pixels weighted by their share. On
// premultiplied pixels the average is also right at translucent edges. A
// skin's 2x images are shrunk this way once for a window between 100 % and
// 200 %, so that every later draw of them is a copy.
#include <cstdint>
#include <span>
#include <vector>

#include "ui/base/geometry.h"

namespace SkinUI {

// `pixels` (`from.cx` a row, top row first) at size `to`, which must not be
// larger than `from` either way; empty for sizes that are not positive or
// pixels that do not fill `from`.
std::vector<uint32_t> ShrinkPremultiplied(std::span<const uint32_t> pixels, Size from, Size to);

}  // namespace SkinUI
