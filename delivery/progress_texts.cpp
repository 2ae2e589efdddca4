/*
 * Turns download figures into the progress bar value and its speed, size and percent texts.
 */
#include "delivery/progress_texts.h"

#include <fmt/xchar.h>

namespace delivery {

ProgressTexts MakeProgressTexts(const ProgressFigures& f, const ByteSizeFormatter& format,
                                std::wstring_view doneOfTotal) {
  ProgressTexts t;
  const uint64_t received = f.received > 0 ? static_cast<uint64_t>(f.received) : 0;
  const uint64_t speed = f.speed > 0 ? static_cast<uint64_t>(f.speed) : 0;
  const uint64_t done = f.completed + received;
  // Negative figures were clamped to 0 above; a total of 0 counts as done, 300 of 1200 gives 25,
  // and anything past the total is capped at 100.
  uint64_t percent = f.total == 0 ? 100 : done * 100 / f.total;
  if (percent > 100) percent = 100;
  t.value = static_cast<int>(percent);
  t.speed = format(speed) + L"/s";
  t.size = fmt::format(fmt::runtime(doneOfTotal), format(done), format(f.total));
  t.percent = fmt::format(L"{}%", t.value);
  return t;
}

}  // namespace delivery
