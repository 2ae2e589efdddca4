/*
 * Progress bar built on the label. SetValue clamps and stores the value, repaints, and tells the
 * accessibility layer of the change. SetAttribute parses value, min, max and the fore image from
 * markup, and passes other names to the label. PaintStatusImage draws the left part of the fore
 * image in proportion to (value − min) / (max − min). Text keeps the label's painting but is
 * centred by the constructor's style.
 */
#include "ui/control/progress.h"

#include <algorithm>

#include "ui/base/values.h"
#include "ui/core/accessible_tree.h"
#include "ui/core/skin_manager.h"

namespace SkinUI {

// Replaces the label's left alignment so any text sits centred over the bar.
CProgressUI::CProgressUI() { m_uTextStyle = kTextCenter | kTextVCenter | kTextSingleLine; }

std::wstring_view CProgressUI::GetClass() const { return L"ProgressUI"; }

void* CProgressUI::GetInterface(std::wstring_view name) {
  if (name == kInterface) return this;
  return CLabelUI::GetInterface(name);
}

void CProgressUI::SetValue(int value) {
  // The upper bound is max(min, max) because std::clamp needs lo ≤ hi; with min 20 and max 10,
  // every value becomes 20.
  value = std::clamp(value, m_nMin, std::max(m_nMin, m_nMax));
  // An unchanged value neither repaints nor raises a value-change event.
  if (value == m_nValue) return;
  m_nValue = value;
  Invalidate();
  if (m_pManager) m_pManager->AccessibleChanged(this, AccEvent::kValueChange);
}

bool CProgressUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
  // min and max are stored without re-clamping the current value, so "value" is clamped against
  // whatever bounds are set when it is read.
  if (name == L"value" || name == L"min" || name == L"max") {
    auto n = ParseInt(value);
    if (!n) {
      ReportMalformed(name, value);
    } else if (name == L"value") {
      SetValue(*n);
    } else if (name == L"min") {
      m_nMin = *n;
    } else {
      m_nMax = *n;
    }
  } else if (name == L"foreimage") {
    if (auto spec = ParseImageSpec(value)) {
      // With a build observer attached, each non-empty image file is reported along with whether
      // the manager can load it.
      if (m_pManager && m_pManager->GetBuildObserver() && !spec->file.empty()) {
        m_pManager->GetBuildObserver()->ImageReference(spec->file, m_pManager->GetImage(spec->file) != nullptr);
      }
      m_foreImage = *spec;
      Invalidate();
    } else {
      ReportMalformed(name, value);
    }
  } else if (name == L"hor") {
    // Only horizontal bars are drawn.
  } else {
    return CLabelUI::SetAttribute(name, value);
  }
  return true;
}

void CProgressUI::PaintStatusImage(ICanvas& canvas) {
  // Nothing is drawn without an image, a manager or a positive range; the last check also keeps
  // the divisions below from dividing by zero.
  if (m_foreImage.IsEmpty() || !m_pManager || m_nMax <= m_nMin) return;
  auto image = m_pManager->GetImage(m_foreImage.file);
  if (!image) return;
  // The arithmetic is done in 64 bits so that width × offset cannot overflow int. For example,
  // width 200, min 20, max 70 and value 30 give 200 × 10 / 50 = 40 filled pixels.
  const int64_t range = static_cast<int64_t>(m_nMax) - m_nMin;
  const int32_t filled = static_cast<int32_t>(m_rcItem.Width() * (static_cast<int64_t>(m_nValue) - m_nMin) / range);
  if (filled <= 0) return;
  // The filled part shows the same fraction of the image, left-aligned.
  Rect source = m_foreImage.source.value_or(Rect{0, 0, image->Width(), image->Height()});
  // The source is cut by the same fraction: at value 30 of 20..70, a 100-pixel-wide image keeps
  // its left 20 pixels.
  source.right = source.left + static_cast<int32_t>(source.Width() * (static_cast<int64_t>(m_nValue) - m_nMin) / range);
  ImageSpec part = m_foreImage;
  part.dest = Rect{0, 0, filled, m_rcItem.Height()};
  DrawImage(canvas, part, source);
}

}  // namespace SkinUI
