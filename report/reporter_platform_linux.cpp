/*
 * Linux versions: a monotonic millisecond count truncated to 32 bits, and never WOW64.
 */
#include "report/reporter_platform.h"

#include <time.h>

namespace report {

uint32_t TickCount() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000);
}

bool RunsUnderWow64() { return false; }

}  // namespace report
