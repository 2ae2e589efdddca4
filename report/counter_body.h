#pragma once
// The pieces of the install counter's body: the Windows version value, the
// random digits, the XOR scrambling and the line-broken base64 text.
#include <cstdint>
#include <string>
#include <string_view>

#include "report/os_version.h"

namespace report {

// (major << 48) | (minor << 32) | (build << 16) | revision, with bit 63 set for
// a 32-bit process on 64-bit Windows.
uint64_t OsVersionValue(const OsVersion& version, bool wow64);

// The value for this process: GetOsVersion (all parts 0 when it fails) and the
// WOW64 bit.
uint64_t CurrentOsVersionValue();

// The C runtime's generator (srand/rand of the Windows C library: a linear
// congruential generator with values 0..32767) seeded with `seed` and drawn
// three times as r1, r2, r3; returns r3, r2 and r1 in decimal, concatenated.
// Computed here rather than through srand/rand so that both builds give the
// same digits and no process-wide generator state is touched.
std::string RandDigits(uint32_t seed);

// XORs byte i with byte (i mod 6) of 5A C1 07 9E 4B 18. Its own inverse.
std::string ScrambleCounterText(std::string_view text);

// Standard base64 ("=" padding) in lines of 76 characters (57 input bytes)
// joined by CR LF; a full last line of 57 bytes also ends with CR LF, a
// shorter one does not.
std::string Base64Lines(std::string_view bytes);

}  // namespace report
