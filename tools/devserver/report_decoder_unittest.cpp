// What the development server makes of report bodies that are not as the
// installer sends them.
#include "tools/devserver/report_decoder.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>

#include "common/base/digest.h"

namespace {

// A 32-character pcid shared by every event body.
const std::string kPcid = "0123456789abcdef0123456789abcdef";

// Keys come in sorted order with no spaces, as DecodeReport demands; a separator placed after
// "a":28, breaks only the compact layout.
std::string EventBody(const std::string& signature, const std::string& separator = "") {
  return "{\"a\":28," + separator + "\"k\":\"" + signature + "\",\"m\":900001,\"p\":\"" + kPcid +
         "\",\"u\":1110,\"v\":\"1.0.0.1\"}";
}

// One unbroken line of 4 * ceil(n / 3) characters, e.g. 57 bytes give 76.
std::string PlainBase64(const std::string& bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                  reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  return out;
}

TEST(ReportDecoderTest, EventBodies) {
  // The signed text in CheckEvent's order: a, p, v, m.
  const std::string good = VaroBase::DigestText("28" + kPcid + "1.0.0.1900001");
  struct Case {
    const char* name;
    std::string body;
    bool readable, signatureOk;
  };
  // The body with missing keys is still compact sorted JSON, so it stays readable and only its
  // signature check fails.
  const Case cases[] = {
      {"as sent", EventBody(good), true, true},
      {"tampered signature", EventBody(std::string(32, '0')), true, false},
      {"not compact", EventBody(good, " "), false, false},
      {"not JSON", "{\"a\":28,", false, false},
      {"a key missing", R"({"a":28,"m":900001})", true, false},
  };
  for (const Case& c : cases) {
    const devserver::DecodedReport r = devserver::DecodeReport("/api/clientevent", c.body);
    EXPECT_EQ(r.readable, c.readable) << c.name << ": " << r.problem;
    EXPECT_EQ(r.signatureOk, c.signatureOk) << c.name << ": " << r.problem;
    EXPECT_EQ(devserver::DescribeReport(r).find("report /api/clientevent event"), 0u) << c.name;
  }
  EXPECT_EQ(devserver::DecodeReport("/api/clientevent", EventBody(good)).code, 900001);
}

TEST(ReportDecoderTest, Base64LineLayout) {
  const std::string line57 = PlainBase64(std::string(57, 'x'));  // 76 characters
  const std::string tail = PlainBase64("xy");                     // "eHk="
  struct Case {
    const char* name;
    std::string text;
    bool accepted;
  };
  // 56 bytes give 76 characters ending in '=', so a padded full-length line needs no CR LF; 60
  // bytes give 80, past the line limit.
  const Case cases[] = {
      {"one short line", PlainBase64(std::string(56, 'x')), true},
      {"a full line ends with CR LF", line57 + "\r\n", true},
      {"a full line without CR LF", line57, false},
      {"two lines", line57 + "\r\n" + tail, true},
      {"a short last line with CR LF", line57 + "\r\n" + tail + "\r\n", false},
      {"LF alone", line57 + "\n" + tail, false},
      {"a short inner line", tail + "\r\n" + line57 + "\r\n", false},
      {"one long line", PlainBase64(std::string(60, 'x')), false},
  };
  for (const Case& c : cases) {
    std::string bytes;
    EXPECT_EQ(devserver::DecodeBase64Lines(c.text, bytes), c.accepted) << c.name;
  }
  std::string bytes;
  ASSERT_TRUE(devserver::DecodeBase64Lines(line57 + "\r\n" + tail, bytes));
  EXPECT_EQ(bytes, std::string(57, 'x') + "xy");
}

TEST(ReportDecoderTest, CounterBodyThatIsNotScrambledJsonIsUnreadable) {
  // Plain base64 of unscrambled JSON passes the line layout, and the test expects the descrambled
  // bytes not to be accepted as compact JSON.
  const devserver::DecodedReport r = devserver::DecodeReport("/install", PlainBase64("{\"appid\":28}"));
  EXPECT_EQ(r.kind, "counter");
  EXPECT_FALSE(r.readable);
  EXPECT_FALSE(r.signatureOk);
}

}  // namespace
