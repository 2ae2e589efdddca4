/*
 * Animated controls driven by framework timers and repaints. CSequenceUI steps one frame of its
 * background strip per tick of kFrameTimer and counts finished loops. CFadeSequenceUI alternates a
 * hold on kFrameTimer with a cross-fade on kFadeTimer. CGifUI's timer only invalidates, and the
 * frame moves on when it is painted. Both sequences cut equal-width frames from the background
 * image's source rectangle and push the dominant frame to a sibling tab layout named by
 * "captions". Start and Stop do nothing until the control has a manager.
 */
#include "ui/control/animation.h"

#include "ui/base/values.h"
#include "ui/control/container.h"
#include "ui/core/skin_manager.h"

namespace SkinUI {
namespace {

// On a parse failure the target keeps its previous value; the result tells the caller whether to
// report the value.
bool SetIntAttribute(std::wstring_view value, int& target) {
  auto n = ParseInt(value);
  if (n) target = *n;
  return n.has_value();
}

}  // namespace

std::wstring_view CSequenceUI::GetClass() const { return L"SequenceUI"; }

void* CSequenceUI::GetInterface(std::wstring_view name) {
  if (name == kInterface) return this;
  return CLabelUI::GetInterface(name);
}

void CSequenceUI::Start() {
  if (!m_pManager) return;
  // Killing first makes Start a restart rather than a second timer; the max keeps a zero or
  // negative elapse at a 1 ms period.
  KillTimer(kFrameTimer);
  SetTimer(kFrameTimer, static_cast<uint32_t>(std::max(m_nElapse, 1)));
}

void CSequenceUI::Stop(bool reset) {
  if (!m_pManager) return;
  KillTimer(kFrameTimer);
  if (reset) {
    m_nCurFrame = 0;
    m_nLoopsDone = 0;
    SyncCaptions();
    Invalidate();
  }
}

bool CSequenceUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
  if (name == L"captions") {
    m_strCaptions = value;
    return true;
  }
  int* target = nullptr;
  if (name == L"imagecount") target = &m_nFrameCount;
  else if (name == L"elapse") target = &m_nElapse;
  else if (name == L"loopcount") target = &m_nLoopCount;
  if (!target) return CLabelUI::SetAttribute(name, value);
  // An unparsable number is reported but still returns true, because the name was recognised and
  // must not fall through to the label.
  if (!SetIntAttribute(value, *target)) ReportMalformed(name, value);
  return true;
}

void CSequenceUI::DoEvent(EventUI& event) {
  if (event.type != EventType::kTimer || event.wParam != kFrameTimer) {
    CLabelUI::DoEvent(event);
    return;
  }
  // Example: imagecount 48, loopcount 2 wraps to frame 0 on ticks 48 and 96, and tick 96 kills the
  // timer. A loop count of 0 never equals the count just incremented, so that sequence repeats
  // without end.
  ++m_nCurFrame;
  if (m_nCurFrame >= m_nFrameCount) {
    ++m_nLoopsDone;
    m_nCurFrame = 0;
    if (m_nLoopsDone == m_nLoopCount) KillTimer(kFrameTimer);
  }
  SyncCaptions();
  Invalidate();
}

void CSequenceUI::SyncCaptions() {
  if (m_strCaptions.empty() || !m_pParent) return;
  const auto* siblings = static_cast<IContainerUI*>(m_pParent->GetInterface(L"IContainer"));
  if (!siblings) return;
  // Only the first sibling with the captions name is used; if it is not a tab layout, nothing is
  // selected.
  for (int i = 0; i < siblings->GetCount(); ++i) {
    CControlUI* sibling = siblings->GetItemAt(i);
    if (sibling->GetName() != m_strCaptions) continue;
    auto* pages = ControlCast<CTabLayoutUI>(sibling);
    // The page is selected only when it differs, so unchanged ticks do not reselect it.
    if (pages && pages->GetCurrentPage() != ShownFrame()) pages->SelectPage(ShownFrame(), false);
    return;
  }
}

std::optional<Rect> CSequenceUI::FrameSource(int frame) {
  if (!m_pManager || m_nFrameCount < 1) return std::nullopt;
  auto image = m_pManager->GetImage(m_bkImage.file);
  if (!image) return std::nullopt;
  // A missing or empty source rectangle means the whole image is the strip.
  Rect source = m_bkImage.source.value_or(Rect{0, 0, image->Width(), image->Height()});
  if (source.IsEmpty()) source = {0, 0, image->Width(), image->Height()};
  // Example: source 100..500 with 4 frames gives width 100, so frame 2 spans 300..400; integer
  // division drops any leftover pixels at the right.
  const int32_t width = source.Width() / m_nFrameCount;
  const int32_t left = source.left + frame * width;
  return Rect{left, source.top, left + width, source.bottom};
}

bool CSequenceUI::DrawFrame(ICanvas& canvas, int frame, uint8_t alpha) {
  auto source = FrameSource(frame);
  return source && DrawImage(canvas, m_bkImage, source, alpha);
}

void CSequenceUI::PaintBkImage(ICanvas& canvas) {
  // A strip of fewer than two frames is drawn whole, like any background.
  if (m_bkImage.IsEmpty() || m_nFrameCount < 2) {
    CLabelUI::PaintBkImage(canvas);
    return;
  }
  if (!DrawFrame(canvas, m_nCurFrame, 255)) m_bkImage = ImageSpec{};  // forget a strip that cannot be drawn
}

std::wstring_view CFadeSequenceUI::GetClass() const { return L"FadeSequenceUI"; }

void* CFadeSequenceUI::GetInterface(std::wstring_view name) {
  if (name == kInterface) return this;
  return CSequenceUI::GetInterface(name);
}

void CFadeSequenceUI::Start() {
  if (!m_pManager) return;
  // The fade timer is killed too, so Start during a fade begins a new hold; the fade level is
  // kept, so the frozen blend shows until the hold ends.
  KillTimer(kFadeTimer);
  KillTimer(kFrameTimer);
  SetTimer(kFrameTimer, static_cast<uint32_t>(std::max(m_nElapse, 1)));
}

void CFadeSequenceUI::Stop(bool reset) {
  if (!m_pManager) return;
  KillTimer(kFadeTimer);
  KillTimer(kFrameTimer);
  if (reset) {
    m_nFadeLevel = 0;
    m_nCurFrame = 0;
    m_nLoopsDone = 0;
    SyncCaptions();
    Invalidate();
  }
}

int CFadeSequenceUI::ShownFrame() const {
  // Past level 127 the next frame outweighs the current one; the modulo makes frame 0 follow the
  // last.
  return m_nFadeLevel > 127 && m_nFrameCount > 0 ? (m_nCurFrame + 1) % m_nFrameCount : m_nCurFrame;
}

bool CFadeSequenceUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
  int* target = nullptr;
  if (name == L"fadeelapse") target = &m_nFadeElapse;
  else if (name == L"fadestep") target = &m_nFadeStep;
  if (!target) return CSequenceUI::SetAttribute(name, value);
  if (!SetIntAttribute(value, *target)) ReportMalformed(name, value);
  return true;
}

void CFadeSequenceUI::DoEvent(EventUI& event) {
  if (event.type == EventType::kTimer && event.wParam == kFrameTimer) {
    // The end of the last frame's hold counts a loop. Once the limit is reached, neither timer is
    // set again, so the last frame stays.
    KillTimer(kFrameTimer);
    if (m_nCurFrame + 1 == m_nFrameCount) ++m_nLoopsDone;
    if (m_nLoopCount == 0 || m_nLoopsDone < m_nLoopCount) {
      // Starting at one step makes the first fade paint already a blend. With step 25 and fade
      // elapse 100, the levels run 25..275 over 1000 ms; the next tick advances the frame, giving
      // a 4100 ms cycle with a 3000 ms hold.
      m_nFadeLevel = m_nFadeStep;
      SetTimer(kFadeTimer, static_cast<uint32_t>(std::max(m_nFadeElapse, 1)));
    }
    Invalidate();
  } else if (event.type == EventType::kTimer && event.wParam == kFadeTimer) {
    // Above 254 the next frame is fully shown: it becomes current at level 0, and its hold begins.
    if (m_nFadeLevel > 254) {
      KillTimer(kFadeTimer);
      ++m_nCurFrame;
      m_nFadeLevel = 0;
      if (m_nCurFrame >= m_nFrameCount) m_nCurFrame = 0;
      SetTimer(kFrameTimer, static_cast<uint32_t>(std::max(m_nElapse, 1)));
    } else {
      m_nFadeLevel += m_nFadeStep;
    }
    SyncCaptions();
    Invalidate();
  } else {
    CSequenceUI::DoEvent(event);
  }
}

void CFadeSequenceUI::PaintBkImage(ICanvas& canvas) {
  if (m_bkImage.IsEmpty() || m_nFrameCount < 1) {
    // Without frames there is nothing to split: the strip is drawn whole.
    CLabelUI::PaintBkImage(canvas);
    return;
  }
  const int next = (m_nCurFrame + 1) % m_nFrameCount;
  // Level 0 shows the current frame alone. Levels 1..254 blend two frames whose alphas sum to 255.
  // Levels above 254, such as 275, show only the next frame.
  if (m_nFadeLevel <= 0) {
    DrawFrame(canvas, m_nCurFrame, 255);
  } else if (m_nFadeLevel <= 254) {
    DrawFrame(canvas, m_nCurFrame, static_cast<uint8_t>(255 - m_nFadeLevel));
    DrawFrame(canvas, next, static_cast<uint8_t>(m_nFadeLevel));
  } else {
    DrawFrame(canvas, next, 255);
  }
}

std::wstring_view CGifUI::GetClass() const { return L"GifUI"; }

void* CGifUI::GetInterface(std::wstring_view name) {
  if (name == kInterface) return this;
  return CControlUI::GetInterface(name);
}

void CGifUI::StartTimer(bool replaceZeroDelay) {
  if (!m_pManager || m_gif.frames.empty()) return;
  int32_t delay = m_gif.frames[m_gif.current].delayMs;
  // Zero or negative delays become 100 ms only when asked. On showing again the frame's own delay
  // is used, then clamped to the window's frame interval and to at least 1 ms.
  if (replaceZeroDelay && delay <= 0) delay = 100;
  // The GIF moves one frame per paint: ticks faster than the window shows
  // frames would only wake the thread to wait.
  delay = std::max(delay, static_cast<int32_t>(m_pManager->GetFrameInterval()));
  KillTimer(kFrameTimer);
  SetTimer(kFrameTimer, static_cast<uint32_t>(std::max(delay, 1)));
}

void CGifUI::SetGif(std::wstring_view path) {
  m_strGif = path;
  // Handler and surface are reset before loading, so an undecodable or unreachable GIF keeps no
  // frames and StartTimer sets no timer.
  m_gif = CGifHandler{};
  m_surface.reset();
  if (m_pManager && m_pManager->GetRenderer()) {
    m_gif.frames = m_pManager->GetAnimation(path);
    if (m_pManager->GetBuildObserver()) {
      m_pManager->GetBuildObserver()->ImageReference(std::wstring(path), !m_gif.frames.empty());
    }
  }
  StartTimer(true);
  Invalidate();
}

void CGifUI::DoInit() { StartTimer(true); }

void CGifUI::DpiChanged() {
  // The same frames at the new scale; the animation goes on where it was.
  const size_t current = m_gif.current;
  m_gif.frames = m_pManager ? m_pManager->GetAnimation(m_strGif) : std::vector<AnimationFrame>{};
  // The old index is kept only if the reloaded frames still contain it; the surface is dropped so
  // it is recreated at the new scale.
  m_gif.current = current < m_gif.frames.size() ? current : 0;
  m_surface.reset();
}

void CGifUI::SetVisible(bool visible) {
  CControlUI::SetVisible(visible);
  if (visible) StartTimer(false);
  else KillTimers();
}

bool CGifUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
  if (name == L"gif") {
    SetGif(value);
    return true;
  }
  return CControlUI::SetAttribute(name, value);
}

void CGifUI::DoEvent(EventUI& event) {
  if (event.type == EventType::kTimer && event.wParam == kFrameTimer) {
    // Under a hidden page the GIF is not drawn, so the frame does not move on;
    // repainting its old place would only redraw the page shown over it.
    if (IsVisibleInTree()) Invalidate();
    return;
  }
  CControlUI::DoEvent(event);
}

void CGifUI::PaintStatusImage(ICanvas& canvas) {
  if (m_gif.frames.empty() || !m_pManager || !m_pManager->GetRenderer()) return;
  // The surface is created lazily at the control's size; if creation fails, nothing is painted
  // this time.
  if (!m_surface) {
    m_surface = m_pManager->GetRenderer()->CreateCanvas({m_rcItem.Width(), m_rcItem.Height()});
    if (!m_surface) return;
  }
  const AnimationFrame& frame = m_gif.frames[m_gif.current];
  if (frame.image) {
    ImageDraw draw;
    draw.source = {0, 0, frame.image->Width(), frame.image->Height()};
    draw.dest = draw.source;
    draw.stretch = false;
    // The surface is not cleared, so each frame is drawn unscaled at its origin over the previous
    // ones.
    m_surface->DrawImage(*frame.image, draw);
  }
  // The index advances here, so one paint moves the animation one frame whatever the timer did.
  m_gif.current = (m_gif.current + 1) % m_gif.frames.size();
  canvas.DrawCanvas(*m_surface, m_rcItem, 255);
}

}  // namespace SkinUI
