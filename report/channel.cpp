#include "report/channel.h"

#include <string>

namespace identity {
namespace {

constexpr char kCheckDigits[] = "0123456789abcdef";
constexpr uint32_t kMaxChannel = 0xFFFF;

uint8_t Crc4(uint8_t r, uint8_t byte) {
  r ^= byte;
  for (int bit = 0; bit < 8; ++bit) r = (r & 1) ? static_cast<uint8_t>((r ^ 0x18) >> 1) : r >> 1;
  return r;
}

// ASCII digits only, at most 65535.
bool ParseChannel(const std::wstring& digits, uint16_t& channel) {
  uint32_t value = 0;
  for (wchar_t c : digits) {
    if (c < L'0' || c > L'9') return false;
    value = value * 10 + static_cast<uint32_t>(c - L'0');
    if (value > kMaxChannel) return false;
  }
  channel = static_cast<uint16_t>(value);
  return !digits.empty();
}

}  // namespace

char ChannelCheckChar(uint16_t channel) {
  uint8_t r = Crc4(0, static_cast<uint8_t>(channel & 0xFF));
  r = Crc4(r, static_cast<uint8_t>(channel >> 8));
  return kCheckDigits[r & 0x0F];
}

namespace {

// The match of ^.*_b(\d+)([0-9a-fA-F]).*\.exe$ (ECMAScript, whole name) as a
// backtracking engine finds it: the greedy prefix takes the last "_b" that
// works, then the longest digit run that leaves a check character and ".exe".
// Written out so that the program does not carry a regular-expression engine
// for a file name.
bool MatchChannelName(std::wstring_view name, std::wstring_view& digits, wchar_t& check) {
  for (wchar_t c : name) {
    if (c == L'\n' || c == L'\r' || c == 0x2028 || c == 0x2029) return false;  // '.' refuses them
  }
  const std::wstring_view ext = L".exe";
  if (name.size() < ext.size() || name.substr(name.size() - ext.size()) != ext) return false;
  const size_t extStart = name.size() - ext.size();
  auto isDigit = [](wchar_t c) { return c >= L'0' && c <= L'9'; };
  auto isHex = [&](wchar_t c) { return isDigit(c) || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F'); };
  for (size_t p = name.rfind(L"_b"); p != std::wstring_view::npos;
       p = p ? name.rfind(L"_b", p - 1) : std::wstring_view::npos) {
    const size_t first = p + 2;
    size_t run = 0;
    while (first + run < name.size() && isDigit(name[first + run])) ++run;
    for (size_t length = run; length >= 1; --length) {
      const size_t checkAt = first + length;
      if (checkAt < extStart && isHex(name[checkAt])) {
        digits = name.substr(first, length);
        check = name[checkAt];
        return true;
      }
    }
  }
  return false;
}

}  // namespace

uint16_t ChannelFromFileName(std::wstring_view fileName) {
  std::wstring_view digits;
  wchar_t check = 0;
  if (!MatchChannelName(fileName, digits, check)) return kDefaultChannel;
  uint16_t channel = 0;
  if (!ParseChannel(std::wstring(digits), channel)) return kDefaultChannel;
  return check == static_cast<wchar_t>(ChannelCheckChar(channel)) ? channel : kDefaultChannel;
}

}  // namespace identity
