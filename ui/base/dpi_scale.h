#pragma once
// DpiScale: the map from the control tree's units (pixels at 96 DPI) to a
// window's device pixels at its DPI. Every length of the skin is laid out in
// tree units; drawing, input and native geometry go through one rounding rule,
// applied to edges rather than to widths, so two controls that meet in the
// tree meet on screen too: no one-pixel gaps or overlaps at 125 % or 150 %.
#include <cstdint>

#include "ui/base/geometry.h"

namespace SkinUI {

class DpiScale {
 public:
  static constexpr uint32_t kDefaultDpi = 96;

  // A DPI below 96 or absurdly large counts as 96 (a broken answer from the
  // system should not make the window tiny or huge).
  explicit DpiScale(uint32_t dpi = kDefaultDpi);

  uint32_t Dpi() const { return m_dpi; }
  bool IsIdentity() const { return m_dpi == kDefaultDpi; }

  // The device coordinate of a tree coordinate: v × DPI / 96, halves rounded
  // up. Monotonic, so edges keep their order.
  int32_t Edge(int32_t v) const;
  // A thickness (border, font size, corner width): scaled and rounded, but
  // never a positive length scaled to nothing.
  int32_t Length(int32_t v) const;
  // Scaled and rounded down (at least 1): a font size that makes no text
  // larger than its scaled box, or the least room a tree length gives.
  int32_t LengthDown(int32_t v) const;
  Point ToDevice(Point p) const { return {Edge(p.x), Edge(p.y)}; }
  Size ToDevice(Size s) const { return {Edge(s.cx), Edge(s.cy)}; }
  Rect ToDevice(const Rect& r) const { return {Edge(r.left), Edge(r.top), Edge(r.right), Edge(r.bottom)}; }
  // Four border widths scaled as lengths.
  Rect LengthsToDevice(const Rect& r) const {
    return {Length(r.left), Length(r.top), Length(r.right), Length(r.bottom)};
  }

  // The tree coordinate whose device span [Edge(u), Edge(u + 1)) holds device
  // coordinate `d`: the inverse a mouse position needs.
  int32_t TreeCoordinate(int32_t d) const;
  Point ToTree(Point p) const { return {TreeCoordinate(p.x), TreeCoordinate(p.y)}; }
  // The smallest tree rectangle whose device rectangle covers `r`.
  Rect ToTreeCovering(const Rect& r) const;
  // The tree size a device size holds (a client area to lay out in).
  Size ToTree(Size s) const { return {TreeCoordinate(s.cx), TreeCoordinate(s.cy)}; }

  friend bool operator==(const DpiScale&, const DpiScale&) = default;

 private:
  uint32_t m_dpi;
};

}  // namespace SkinUI
