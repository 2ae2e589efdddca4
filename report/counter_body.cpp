/*
 * Builds the parts of a counter report body. It packs an OS version into one 64-bit value, makes a
 * digit string from a seeded linear congruential generator, XORs text with a six-byte repeating
 * key, and Base64-encodes bytes in CRLF-separated lines.
 */
#include "report/counter_body.h"

#include <algorithm>

#include "report/reporter_platform.h"

namespace report {

// Each field takes 16 bits, and bit 63 marks WOW64. For example, 10.0.19045.0 packs to
// 0x000A00004A650000.
uint64_t OsVersionValue(const OsVersion& v, bool wow64) {
  const uint64_t value = (uint64_t{v.major} << 48) | (uint64_t{v.minor} << 32) |
                         (uint64_t{v.build} << 16) | uint64_t{v.revision};
  return wow64 ? value | (uint64_t{1} << 63) : value;
}

uint64_t CurrentOsVersionValue() {
  OsVersion version;
  // A failed query reports an all-zero version.
  if (!GetOsVersion(version)) version = OsVersion{};
  return OsVersionValue(version, RunsUnderWow64());
}

// Each step takes bits 16 to 30 of the state, giving 0 to 32767. The three draws are joined
// last-first without padding, so the result is 3 to 15 digits long.
std::string RandDigits(uint32_t seed) {
  uint32_t state = seed;
  auto next = [&state] {
    state = state * 214013u + 2531011u;
    return (state >> 16) & 0x7FFF;
  };
  const uint32_t r1 = next(), r2 = next(), r3 = next();
  return std::to_string(r3) + std::to_string(r2) + std::to_string(r1);
}

// The same function undoes itself, because XOR with the same key restores the text.
std::string ScrambleCounterText(std::string_view text) {
  static constexpr uint8_t kKey[6] = {0x5A, 0xC1, 0x07, 0x9E, 0x4B, 0x18};
  std::string out(text);
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<char>(static_cast<uint8_t>(out[i]) ^ kKey[i % 6]);
  return out;
}

// Each 57 input bytes become one 76-character line followed by "\r\n". A final partial line gets
// no line break. For example, 58 bytes give 76 characters, then "\r\n", then one 4-character group
// ending in "==".
std::string Base64Lines(std::string_view bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  constexpr size_t kLineBytes = 57;
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4 + bytes.size() / kLineBytes * 2);
  for (size_t line = 0; line < bytes.size(); line += kLineBytes) {
    const size_t end = std::min(bytes.size(), line + kLineBytes);
    for (size_t i = line; i < end; i += 3) {
      const size_t n = std::min<size_t>(3, end - i);
      uint32_t group = uint32_t{static_cast<uint8_t>(bytes[i])} << 16;
      if (n > 1) group |= uint32_t{static_cast<uint8_t>(bytes[i + 1])} << 8;
      if (n > 2) group |= static_cast<uint8_t>(bytes[i + 2]);
      out += kAlphabet[(group >> 18) & 63];
      out += kAlphabet[(group >> 12) & 63];
      out += n > 1 ? kAlphabet[(group >> 6) & 63] : '=';
      out += n > 2 ? kAlphabet[group & 63] : '=';
    }
    if (end - line == kLineBytes) out += "\r\n";
  }
  return out;
}

}  // namespace report
