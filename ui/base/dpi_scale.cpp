#include "ui/base/dpi_scale.h"

namespace SkinUI {
namespace {

constexpr uint32_t kMaxDpi = 96 * 8;

int64_t FloorDiv(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

DpiScale::DpiScale(uint32_t dpi) : m_dpi(dpi < kDefaultDpi || dpi > kMaxDpi ? kDefaultDpi : dpi) {}

int32_t DpiScale::Edge(int32_t v) const {
  return static_cast<int32_t>(FloorDiv(int64_t{v} * m_dpi + kDefaultDpi / 2, kDefaultDpi));
}

int32_t DpiScale::Length(int32_t v) const {
  const int32_t scaled = Edge(v);
  return (v > 0 && scaled < 1) ? 1 : scaled;
}

int32_t DpiScale::LengthDown(int32_t v) const {
  const int64_t scaled = FloorDiv(int64_t{v} * m_dpi, kDefaultDpi);
  return scaled < 1 ? 1 : static_cast<int32_t>(scaled);
}

int32_t DpiScale::TreeCoordinate(int32_t d) const {
  // Edge(u) <= d holds exactly for u * dpi < 96 * d + 48; the answer is the
  // largest such u.
  const int64_t bound = int64_t{d} * kDefaultDpi + kDefaultDpi / 2;
  return static_cast<int32_t>(FloorDiv(bound - 1, m_dpi));
}

Rect DpiScale::ToTreeCovering(const Rect& r) const {
  if (r.IsEmpty()) return {};
  // The last device pixel r.right - 1 lies in the span of its tree unit; the
  // rectangle ends after that unit.
  return {TreeCoordinate(r.left), TreeCoordinate(r.top), TreeCoordinate(r.right - 1) + 1,
          TreeCoordinate(r.bottom - 1) + 1};
}

}  // namespace SkinUI
