/*
 * Checks the report bodies and the pieces the counter body is made of: the event body's key order
 * and signature, the empty bodies when no record is set, the packing of the version value, the
 * generator's digits, the XOR scramble, and base64 padding and line breaks. SampleInfo supplies
 * the one record these tests sign with, so its values reappear in the expected texts.
 */
#include "report/counter_body.h"

#include <gtest/gtest.h>

#include <cstring>

#include "report/client_info.h"
#include "report/http_reporter.h"

namespace {

constexpr char kPcid[] = "0123456789abcdef0123456789abcdef";

ClientInfo SampleInfo() {
  ClientInfo info;
  info.appid = 28;
  info.unionid = 1110;
  // (1 << 48) | 1 is 281474976710657, the number the counter body's "clientversion" carries.
  info.clientversion = (uint64_t{1} << 48) | 1;
  std::strcpy(info.versionText, "1.0.0.1");
  std::strcpy(info.pcid, kPcid);
  return info;
}

TEST(EventBodyTest, KeysInOrderAndSignedWithAppidPcidVersionCode) {
  const ClientInfo info = SampleInfo();
  CHttpReporter reporter({"http://report", "http://counter"});
  reporter.SetClientInfo(&info);
  // "k" is the MD5 of "28" + pcid + "1.0.0.1" + "900001".
  EXPECT_EQ(reporter.BuildEventBody(900001),
            R"({"a":28,"k":"f969df5dc9ae8a690bfed894b9ab40e6","m":900001,"p":")" +
                std::string(kPcid) + R"(","u":1110,"v":"1.0.0.1"})");
}

// SetClientInfo is never called, so both builders return early with an empty string.
TEST(EventBodyTest, NothingWithoutARecord) {
  CHttpReporter reporter({"http://report", "http://counter"});
  EXPECT_EQ(reporter.BuildEventBody(900001), "");
  EXPECT_EQ(reporter.BuildCounterBody(), "");
}

TEST(CounterBodyTest, OsValueCarriesTheVersionAndTheWow64Bit) {
  const OsVersion v{10, 0, 19041, 1};
  // The minor part is 0, so only major, build and revision add bits: 10 << 48, 19041 << 16 and 1.
  const uint64_t plain = (uint64_t{10} << 48) + (uint64_t{19041} << 16) + 1;
  EXPECT_EQ(report::OsVersionValue(v, false), plain);
  EXPECT_EQ(report::OsVersionValue(v, true), (uint64_t{1} << 63) + plain);
}

TEST(CounterBodyTest, RandDigitsAreTheRuntimeGeneratorsThreeDrawsReversed) {
  // The Windows C runtime's rand after srand(1) gives 41, 18467, 6334.
  EXPECT_EQ(report::RandDigits(1), "63341846741");
  // After srand(0) it starts 38, 7719, 21238; every draw stays within 0..32767.
  EXPECT_EQ(report::RandDigits(0), "21238771938");
  // Each draw is at most 32767, five digits, so three draws give at most 15 characters even for
  // the largest seed.
  EXPECT_LE(report::RandDigits(0xFFFFFFFF).size(), 15u);
}

TEST(CounterBodyTest, ScrambleXorsWithTheSixByteKeyAndIsItsOwnInverse) {
  const std::string text = R"({"appid":28})";
  const std::string scrambled = report::ScrambleCounterText(text);
  ASSERT_EQ(scrambled.size(), text.size());
  const uint8_t key[6] = {0x5A, 0xC1, 0x07, 0x9E, 0x4B, 0x18};
  for (size_t i = 0; i < text.size(); ++i)
    EXPECT_EQ(static_cast<uint8_t>(scrambled[i]), static_cast<uint8_t>(text[i]) ^ key[i % 6]) << i;
  EXPECT_EQ(report::ScrambleCounterText(scrambled), text);
}

TEST(CounterBodyTest, Base64StandardAlphabetAndPadding) {
  EXPECT_EQ(report::Base64Lines(""), "");
  EXPECT_EQ(report::Base64Lines("M"), "TQ==");
  EXPECT_EQ(report::Base64Lines("Ma"), "TWE=");
  EXPECT_EQ(report::Base64Lines("Man"), "TWFu");
  // These three bytes split into the sextets 62, 63, 62, 63, so the two non-alphanumeric
  // characters of the alphabet are checked.
  EXPECT_EQ(report::Base64Lines(std::string("\xFB\xFF\xBF", 3)), "+/+/");
}

// 57 bytes fill one 76-character line exactly. So 56 bytes end in one "=" on a single line, 58
// spill one byte onto a 4-character second line with "==", and 114 and 115 repeat the pattern on
// two full lines.
TEST(CounterBodyTest, Base64BreaksLinesOf57BytesWithCrLf) {
  struct Case {
    size_t bytes;
    std::vector<size_t> lines;  // line lengths
    bool endsWithCrLf;
    const char* tail;           // the text's last characters
  };
  const Case cases[] = {
      {56, {76}, false, "="},
      {57, {76}, true, "\r\n"},
      {58, {76, 4}, false, "=="},
      {114, {76, 76}, true, "\r\n"},
      {115, {76, 76, 4}, false, "=="},
  };
  for (const Case& c : cases) {
    const std::string text = report::Base64Lines(std::string(c.bytes, '\x5A'));
    std::vector<size_t> lines;
    size_t at = 0;
    // Each CR LF closes one line; its two characters are skipped, and the line lengths exclude
    // them.
    for (size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
      lines.push_back(end - at);
    // Text left after the last CR LF is a final unterminated line; when the text ends in CR LF
    // nothing is left and no empty line is added.
    if (at < text.size()) lines.push_back(text.size() - at);
    EXPECT_EQ(lines, c.lines) << c.bytes;
    // The size check keeps compare in range for the empty text.
    EXPECT_EQ(text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0, c.endsWithCrLf)
        << c.bytes;
    EXPECT_EQ(text.compare(text.size() - std::strlen(c.tail), std::strlen(c.tail), c.tail), 0)
        << c.bytes;
  }
}

}  // namespace
