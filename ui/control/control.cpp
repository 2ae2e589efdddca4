/*
 * Implements the base control. It holds the control's state: text, visibility, enabled, focus,
 * geometry, size limits, colours and images. It also holds the attribute parser skins use to set
 * that state, along with event handling, hit testing, painting, timers and notices. Most setters
 * store a value and then repaint their own rectangle, or ask for a new layout, and report an
 * accessibility change; the calls made through the manager are skipped while it is null. Painting
 * runs a fixed sequence of layer hooks inside a clip, and derived controls override single layers.
 */
#include "ui/control/control.h"

#include <algorithm>

#include "ui/base/values.h"
#include "ui/core/accessible_tree.h"
#include "ui/core/skin_manager.h"

namespace SkinUI {
namespace {

// Styles may apply styles; deeper than this is a loop in the skin.
constexpr int kMaxStyleDepth = 8;

}  // namespace

CControlUI::CControlUI() = default;

CControlUI::~CControlUI() {
  // Hands this control to the manager's ReapObjects while the pointer is still valid.
  if (m_pManager) m_pManager->ReapObjects(this);
}

std::wstring_view CControlUI::GetClass() const { return L"ControlUI"; }

std::wstring_view CControlUI::Translated(std::wstring_view text) const {
  // Without a manager the text is returned untranslated.
  return m_pManager ? m_pManager->Translate(text) : text;
}

void* CControlUI::GetInterface(std::wstring_view name) {
  // The base class answers only its own name. Derived overrides check theirs and then defer here,
  // so a query walks up the hierarchy.
  return name == kInterface ? this : nullptr;
}

void CControlUI::SetText(std::wstring_view text) {
  // Equal text returns early, with no repaint and no accessibility event.
  if (m_strText == text) return;
  m_strText = text;
  Invalidate();
  if (m_pManager) m_pManager->AccessibleChanged(this, AccEvent::kNameChange);
}

void CControlUI::SetManager(SkinManager* manager, CControlUI* parent, bool init) {
  m_pManager = manager;
  m_pParent = parent;
  // DoInit runs only when init is true and a manager is given; a null manager just detaches.
  if (init && manager) DoInit();
}

std::wstring CControlUI::GetVirtualWnd() const {
  // The nearest control, this one or an ancestor, with a non-empty virtual window name wins; if
  // there is none, the result is an empty string.
  for (const CControlUI* c = this; c; c = c->m_pParent) {
    if (!c->m_strVirtualWnd.empty()) return c->m_strVirtualWnd;
  }
  return {};
}

bool CControlUI::IsVisibleInTree() const {
  for (const CControlUI* c = this; c; c = c->m_pParent) {
    if (!c->IsVisible()) return false;
  }
  return true;
}

void CControlUI::SetVisible(bool visible) {
  if (m_bVisible == visible) return;
  m_bVisible = visible;
  // Hiding the focused control clears focus, so keys no longer go to an invisible control.
  if (!visible && m_pManager && m_pManager->GetFocus() == this) m_pManager->SetFocus(nullptr);
  NeedParentUpdate();
  if (m_pManager) m_pManager->AccessibleChanged(this, AccEvent::kReorder);
}

void CControlUI::SetEnabled(bool enabled) {
  if (m_bEnabled == enabled) return;
  m_bEnabled = enabled;
  Invalidate();
  if (m_pManager) m_pManager->AccessibleChanged(this, AccEvent::kStateChange);
}

void CControlUI::SetFocus() {
  if (m_pManager) m_pManager->SetFocus(this);
}

void CControlUI::SetPos(const Rect& rc) {
  Rect r = rc;
  // Inverted edges collapse to zero size, e.g. left 10 and right 5 gives right 10.
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  if (r == m_rcItem) return;
  // Invalidating before and after the change repaints both the vacated area and the new one.
  Invalidate();
  m_rcItem = r;
  Invalidate();
}

void CControlUI::SetFixedWidth(int32_t cx) {
  // A negative width is ignored; 0 makes the base EstimateSize report no width, which LayOutLine
  // treats as a share.
  if (cx < 0) return;
  m_cxyFixed.cx = cx;
  NeedParentUpdate();
}

void CControlUI::SetFixedHeight(int32_t cy) {
  if (cy < 0) return;
  m_cxyFixed.cy = cy;
  NeedParentUpdate();
}

void CControlUI::SetPadding(const Rect& padding) {
  m_rcPadding = padding;
  NeedParentUpdate();
}

// The base estimate is the fixed size, whatever the room; 0 on an axis means no preference.
Size CControlUI::EstimateSize(Size) { return m_cxyFixed; }

Size CControlUI::ClampSize(Size size) const {
  // A limit of 0 means no limit. Min is applied before max, so when min exceeds max, max wins,
  // e.g. min 50, max 40 and size 10 give 40.
  if (m_cxyMin.cx > 0) size.cx = std::max(size.cx, m_cxyMin.cx);
  if (m_cxyMax.cx > 0) size.cx = std::min(size.cx, m_cxyMax.cx);
  if (m_cxyMin.cy > 0) size.cy = std::max(size.cy, m_cxyMin.cy);
  if (m_cxyMax.cy > 0) size.cy = std::min(size.cy, m_cxyMax.cy);
  return size;
}

void CControlUI::NeedUpdate() {
  if (m_pManager) m_pManager->NeedUpdate();
}

void CControlUI::Invalidate() {
  // A control with an empty rectangle, not yet positioned, invalidates nothing.
  if (m_pManager && !m_rcItem.IsEmpty()) m_pManager->Invalidate(m_rcItem);
}

void CControlUI::SetBkColor(Color color) {
  m_dwBackColor = color;
  Invalidate();
}

void CControlUI::SetBkImage(const ImageSpec& spec) {
  m_bkImage = spec;
  Invalidate();
}

void CControlUI::ReportMalformed(std::wstring_view name, std::wstring_view value) {
  if (m_pManager && m_pManager->GetBuildObserver()) {
    m_pManager->GetBuildObserver()->MalformedValue(std::wstring(name), std::wstring(value));
  }
}

bool CControlUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
  // On a parse failure each helper leaves its target untouched and reports the malformed value.
  auto setRect = [&](Rect& target) {
    if (auto r = ParseRect(value)) target = *r;
    else ReportMalformed(name, value);
  };
  auto setColor = [&](Color& target) {
    if (auto c = ParseColor(value)) target = *c;
    else ReportMalformed(name, value);
  };
  auto setInt = [&](auto&& apply) {
    if (auto n = ParseInt(value)) apply(*n);
    else ReportMalformed(name, value);
  };
  if (name == L"name") {
    SetName(value);
  } else if (name == L"text") {
    // Text, tooltip and accessible strings pass through the manager's translation.
    SetText(Translated(value));
  } else if (name == L"width") {
    setInt([&](int32_t n) { SetFixedWidth(n); });
  } else if (name == L"height") {
    setInt([&](int32_t n) { SetFixedHeight(n); });
  } else if (name == L"minwidth") {
    // Negative limits are stored as 0, which ClampSize treats as no limit.
    setInt([&](int32_t n) { m_cxyMin.cx = std::max(n, 0); });
  } else if (name == L"maxwidth") {
    setInt([&](int32_t n) { m_cxyMax.cx = std::max(n, 0); });
  } else if (name == L"minheight") {
    setInt([&](int32_t n) { m_cxyMin.cy = std::max(n, 0); });
  } else if (name == L"maxheight") {
    setInt([&](int32_t n) { m_cxyMax.cy = std::max(n, 0); });
  } else if (name == L"padding") {
    // Starting from the current padding means a malformed value still reaches SetPadding, with the
    // padding unchanged.
    Rect r = m_rcPadding;
    setRect(r);
    SetPadding(r);
  } else if (name == L"bkcolor") {
    setColor(m_dwBackColor);
    Invalidate();
  } else if (name == L"bordercolor") {
    setColor(m_dwBorderColor);
  } else if (name == L"bordersize") {
    setInt([&](int32_t n) { m_nBorderSize = std::max(n, 0); });
  } else if (name == L"bkimage") {
    if (auto spec = ParseImageSpec(value)) {
      // The observer learns whether the file resolved to an image; empty file names are not
      // reported.
      if (m_pManager && m_pManager->GetBuildObserver() && !spec->file.empty()) {
        m_pManager->GetBuildObserver()->ImageReference(spec->file, m_pManager->GetImage(spec->file) != nullptr);
      }
      SetBkImage(*spec);
    } else {
      ReportMalformed(name, value);
    }
  } else if (name == L"statusimage") {
    // Lets the status-image parser ask for image sizes; no manager or an unknown file gives
    // nullopt.
    ImageSizeLookup lookup = [this](const std::wstring& file) -> std::optional<Size> {
      if (!m_pManager) return std::nullopt;
      auto image = m_pManager->GetImage(file);
      if (!image) return std::nullopt;
      return Size{image->Width(), image->Height()};
    };
    if (auto images = ParseStatusImage(value, lookup)) {
      if (m_pManager && m_pManager->GetBuildObserver() && !images->empty()) {
        // Only the first entry's file is reported to the observer.
        const std::wstring& file = images->begin()->second.file;
        m_pManager->GetBuildObserver()->ImageReference(file, m_pManager->GetImage(file) != nullptr);
      }
      m_statusImages = std::move(*images);
      Invalidate();
    } else {
      ReportMalformed(name, value);
    }
  } else if (name == L"visible") {
    SetVisible(ParseBool(value));
  } else if (name == L"enable" || name == L"enabled") {
    SetEnabled(ParseBool(value));
  } else if (name == L"mouse") {
    SetMouseEnabled(ParseBool(value));
  } else if (name == L"style") {
    // A style is an attribute list stored in the manager under a name, applied here through
    // ApplyAttributeList.
    const std::wstring* list = m_pManager ? m_pManager->GetStyle(value) : nullptr;
    if (!list) {
      if (m_pManager && m_pManager->GetBuildObserver()) {
        m_pManager->GetBuildObserver()->UndefinedStyle(std::wstring(value));
      }
    } else if (m_nStyleDepth < kMaxStyleDepth) {
      ++m_nStyleDepth;
      std::wstring copy = *list;  // the style table may not change under us, but stay safe
      ApplyAttributeList(copy);
      --m_nStyleDepth;
    }
  } else if (name == L"virtualwnd") {
    m_strVirtualWnd = value;
    // A non-empty name switches the manager to virtual-window use; an empty one does not switch it
    // back.
    if (m_pManager && !value.empty()) m_pManager->SetUseVirtualWnd(true);
  } else if (name == L"tooltip") {
    m_strToolTip = Translated(value);
  } else if (name == L"userdata") {
    m_strUserData = value;
  } else if (name == L"accname") {
    m_strAccName = Translated(value);
  } else if (name == L"accdesc") {
    m_strAccDesc = Translated(value);
  } else {
    // Unknown names return false, so derived SetAttribute chains and ApplyAttributeList can detect
    // them.
    return false;
  }
  return true;
}

void CControlUI::ApplyAttributeList(std::wstring_view list) {
  bool complete = true;
  // Each pair goes through the virtual SetAttribute, so derived attributes apply; a name none of
  // them handles is reported with the class name.
  for (const auto& [name, value] : ParseAttributeList(list, &complete)) {
    if (!SetAttribute(name, value) && m_pManager && m_pManager->GetBuildObserver()) {
      m_pManager->GetBuildObserver()->UnknownAttribute(std::wstring(GetClass()), name);
    }
  }
  // An incomplete list is reported once, after the pairs that did parse have been applied.
  if (!complete) ReportMalformed(L"attribute list", list);
}

void CControlUI::Event(EventUI& event) { DoEvent(event); }

void CControlUI::DoEvent(EventUI& event) {
  // Focus events only set the flag and repaint; a timer event becomes a "timer" notice carrying
  // the event's parameters.
  if (event.type == EventType::kSetFocus) {
    m_bFocused = true;
    Invalidate();
  } else if (event.type == EventType::kKillFocus) {
    m_bFocused = false;
    Invalidate();
  } else if (event.type == EventType::kTimer) {
    SendNotice(L"timer", event.wParam, event.lParam);
  }
}

CControlUI* CControlUI::FindControlAt(Point pt, bool mouseOnly) {
  // A hidden control hides its whole subtree from hits. Children are searched from last to first,
  // so the child added last wins. A control that is not mouse-enabled passes the hit to earlier
  // siblings or its parent, while its own children can still be hit.
  if (!IsVisible() || !m_rcItem.Contains(pt)) return nullptr;
  for (int i = GetChildCount() - 1; i >= 0; --i) {
    if (CControlUI* hit = GetChildAt(i)->FindControlAt(pt, mouseOnly)) return hit;
  }
  if (mouseOnly && !m_bMouseEnabled) return nullptr;
  return this;
}

void CControlUI::DoPaint(ICanvas& canvas, const Rect& dirty) {
  Rect area = m_rcItem.Intersect(dirty);
  if (area.IsEmpty()) return;
  // Layers are drawn as background colour, background image, state image, text and border, all
  // clipped to the dirty part of this control.
  canvas.PushClip(area);
  PaintBkColor(canvas);
  PaintBkImage(canvas);
  PaintStatusImage(canvas);
  PaintText(canvas);
  PaintBorder(canvas);
  canvas.PopClip();
}

void CControlUI::PaintBkColor(ICanvas& canvas) {
  // A fully transparent colour (alpha 0) is not drawn.
  if (AlphaOf(m_dwBackColor) != 0) canvas.FillRect(m_rcItem, m_dwBackColor);
}

void CControlUI::PaintBkImage(ICanvas& canvas) {
  if (!m_bkImage.IsEmpty()) DrawImage(canvas, m_bkImage);
}

void CControlUI::PaintStatusImage(ICanvas&) {}
void CControlUI::PaintText(ICanvas&) {}

void CControlUI::PaintBorder(ICanvas& canvas) {
  if (m_nBorderSize > 0 && AlphaOf(m_dwBorderColor) != 0) canvas.DrawBorder(m_rcItem, m_nBorderSize, m_dwBorderColor);
}

bool CControlUI::DrawImage(ICanvas& canvas, const ImageSpec& spec, const std::optional<Rect>& source,
                           std::optional<uint8_t> alpha) {
  if (!m_pManager || spec.file.empty()) return false;
  std::shared_ptr<IImage> image = m_pManager->GetImage(spec.file);
  if (!image) return false;
  const Rect whole{0, 0, image->Width(), image->Height()};
  // Precedence is the explicit argument, then the spec's source, then the whole image, cut to the
  // image bounds; e.g. 0,0,200,50 on a 100x50 image becomes 0,0,100,50.
  Rect src = source ? *source : spec.source.value_or(whole);
  src = src.Intersect(whole);
  if (src.IsEmpty()) return false;
  Rect dest = m_rcItem;
  if (spec.dest) {
    // Destination offsets are relative to the control's top-left corner.
    dest = {m_rcItem.left + spec.dest->left, m_rcItem.top + spec.dest->top, m_rcItem.left + spec.dest->right,
            m_rcItem.top + spec.dest->bottom};
  }
  // Without stretching, the image keeps its source size from the destination's top-left; the
  // caller's clip limits what shows.
  if (!spec.stretch) {
    dest.right = dest.left + src.Width();
    dest.bottom = dest.top + src.Height();
  }
  if (dest.IsEmpty()) return false;
  ImageDraw draw;
  draw.dest = dest;
  draw.source = src;
  draw.corner = spec.corner;
  // An explicit alpha overrides the spec's fade.
  draw.alpha = alpha.value_or(spec.fade);
  draw.stretch = spec.stretch;
  canvas.DrawImage(*image, draw);
  return true;
}

bool CControlUI::SetTimer(uint32_t id, uint32_t ms) {
  // Returns false when there is no manager.
  return m_pManager && m_pManager->SetControlTimer(this, id, ms);
}

void CControlUI::KillTimer(uint32_t id) {
  if (m_pManager) m_pManager->KillControlTimer(this, id);
}

void CControlUI::KillTimers() {
  if (m_pManager) m_pManager->KillControlTimers(this);
}

void CControlUI::SendNotice(std::wstring_view type, WParam wParam, LParam lParam) {
  if (m_pManager) {
    // With a manager, only the manager's SendNotice is called here; the local listener loop below
    // is not run.
    m_pManager->SendNotice(this, type, wParam, lParam);
    return;
  }
  // Without a window only the control's own listeners hear it.
  NotifyMsg msg;
  msg.strType = type;
  msg.pSender = this;
  msg.wParam = wParam;
  msg.lParam = lParam;
  for (auto& listener : OnNotify) listener(msg);
}

}  // namespace SkinUI
