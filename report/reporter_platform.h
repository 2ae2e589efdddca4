#pragma once
// What the reporters ask of the system.
#include <cstdint>

namespace report {

// Milliseconds since the system started (GetTickCount; wraps after 49.7 days).
uint32_t TickCount();

// True for a 32-bit process on 64-bit Windows (IsWow64Process, looked up in
// kernel32 at run time); false when the lookup or the call fails, and on Linux.
bool RunsUnderWow64();

}  // namespace report
