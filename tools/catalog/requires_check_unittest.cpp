/*
 * Drives CheckRequirements with small requirements lists built from JSON text and checks the
 * findings it returns. A table of mistakes pairs each document with one finding it must contain
 * (by severity, code and location) and with whether the list is accepted. For rejected lists the
 * rejection must also be the first finding. Two further tests pin down which element and pattern a
 * finding carries, and how ExitStatus maps an error plus a warning to 2, a warning alone to 1 and
 * no finding to 0; they also check that the patterns publishers are told to write draw nothing.
 */
#include "tools/catalog/requires_check.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace catalog {
namespace {

// A variant that fits the usual desktop, with the given "cpu" list (JSON text).
std::string Variant(const std::string& cpu, const std::string& rest = R"("memory":8589934592)") {
  // Builds one element of "requires". `cpu` and `rest` are pasted in unquoted, so they must
  // already be JSON text. The default memory 8589934592 is 8 GiB (2^33 bytes), which draws no
  // memory finding in the tests below.
  return R"({"title":"A","cpu":)" + cpu + "," + rest + R"(,"download_config":"http://h/config/a"})";
}
// List("") gives {"requires":[]}, the document that must yield "no-variant" at "requires".
std::string List(const std::string& variants) { return R"({"requires":[)" + variants + "]}"; }

// One line per finding, as "severity code @where". It is printed when an expectation fails, so the
// whole set can be read.
std::string Describe(const std::vector<Finding>& findings) {
  std::string out;
  for (const Finding& f : findings)
    out += std::string(SeverityText(f.severity)) + " " + f.code + " @" + f.where + "\n";
  return out;
}

// Each published mistake yields the finding the installer's behaviour implies,
// at the element and key it concerns.
TEST(CheckRequirementsTest, EachMistakeHasItsFinding) {
  // `accepted` defaults to true, so only the rows that end in false expect the installer to refuse
  // the list.
  struct Case {
    const char* what;
    std::string doc;
    Severity severity;
    std::string code;
    std::string where;
    bool accepted = true;
  };
  // Pattern rows use raw strings holding JSON, so "\\D" in the source is the JSON escape for the
  // regex \D. Locations index into the document: "requires[0].cpu[1]" is the second pattern of the
  // first variant. A finding about a whole array or element stops at that level, as in
  // "requires[0].cpu" or "requires[0]".
  const Case cases[] = {
      {"\\D", List(Variant(R"(["i7-\\D{4}"])")), Severity::kWarning, "upper-case-escape", "requires[0].cpu[0]"},
      {"\\S", List(Variant(R"(["core\\Si7"])")), Severity::kWarning, "upper-case-escape", "requires[0].cpu[0]"},
      {"\\W", List(Variant(R"(["i7\\W9700"])")), Severity::kWarning, "upper-case-escape", "requires[0].cpu[0]"},
      {"\\B", List(Variant(R"(["\\Bcore"])")), Severity::kWarning, "upper-case-escape", "requires[0].cpu[0]"},
      {"[A-Z]", List(Variant(R"(["intel", "[A-Z]+ 9\\d{3}"])")), Severity::kWarning, "upper-case-class",
       "requires[0].cpu[1]"},
      {"range across cases", List(Variant(R"(["[Z-a]x"])")), Severity::kError, "refused", "requires[0].cpu[0]"},
      {"(R)", List(Variant(R"(["Intel(R) Core"])")), Severity::kError, "unescaped-symbol-group",
       "requires[0].cpu[0]"},
      {"(TM)", List(Variant(R"(["Core(TM) i5"])")), Severity::kError, "unescaped-symbol-group",
       "requires[0].cpu[0]"},
      {"other literal group", List(Variant(R"x(["radeon (vega)"])x")), Severity::kWarning, "literal-group",
       "requires[0].cpu[0]"},
      {"symbol", List(Variant(R"(["Core™ i5"])")), Severity::kError, "symbol-in-pattern", "requires[0].cpu[0]"},
      {"empty pattern", List(Variant(R"([""])")), Severity::kWarning, "empty-pattern", "requires[0].cpu[0]"},
      {"matches the empty text", List(Variant(R"(["(intel)?"])")), Severity::kWarning, "matches-everything",
       "requires[0].cpu[0]"},
      {"back-reference", List(Variant(R"(["(nvidia) \\1"])")), Severity::kError, "back-reference",
       "requires[0].cpu[0]"},
      {"too large", List(Variant(R"(["(a?){15000}"])")), Severity::kError, "too-large", "requires[0].cpu[0]"},
      {"every pattern refused", List(Variant(R"(["(", "[b-a]"])")), Severity::kError, "never-fits",
       "requires[0].cpu"},
      {"neither key", List(R"({"title":"A","memory":1073741824,"download_config":"http://h/c"})"),
       Severity::kError, "never-fits", "requires[0]"},
      {"empty array", List(Variant("[]")), Severity::kError, "never-fits", "requires[0].cpu"},
      {"empty graphic array", List(Variant(R"(["i7"],"graphic":[])")), Severity::kError, "never-fits",
       "requires[0].graphic"},
      {"fractional memory", List(Variant(R"(["i7"])", R"("memory":8589934592.5)")), Severity::kWarning,
       "memory-fraction", "requires[0].memory"},
      {"negative memory", List(Variant(R"(["i7"])", R"("memory":-1)")), Severity::kError, "memory-negative",
       "requires[0].memory"},
      {"memory in GiB", List(Variant(R"(["i7"])", R"("memory":16)")), Severity::kWarning, "memory-tiny",
       "requires[0].memory"},
      {"ftp address",
       List(R"({"title":"A","cpu":["i7"],"memory":1073741824,"download_config":"ftp://h/c"})"),
       Severity::kError, "not-http-address", "requires[0].download_config"},
      {"no host", List(R"({"title":"A","cpu":["i7"],"memory":1073741824,"download_config":"http:///c"})"),
       Severity::kError, "not-http-address", "requires[0].download_config"},
      {"address with a query",
       List(R"({"title":"A","cpu":["i7"],"memory":1073741824,"download_config":"https://h/c?x=1"})"),
       Severity::kWarning, "address-has-query", "requires[0].download_config"},
      {"no variant", List(""), Severity::kError, "no-variant", "requires"},
      {"null cpu", List(Variant("[\"i7\"]") + "," + Variant("null")), Severity::kError, "rejected",
       "requires[1].cpu", false},
      {"number in cpu", List(Variant(R"(["i7", 7])")), Severity::kError, "rejected", "requires[0].cpu", false},
      {"missing memory", List(R"({"title":"A","cpu":["i7"],"download_config":"http://h/c"})"), Severity::kError,
       "rejected", "requires[0].memory", false},
      {"element not an object", List(Variant("[\"i7\"]") + ",7"), Severity::kError, "rejected", "requires[1]",
       false},
      {"requires not an array", R"({"requires":{}})", Severity::kError, "rejected", "requires", false},
      {"trailing text", List(Variant("[\"i7\"]")) + " x", Severity::kError, "not-json", "", false},
      {"comment", "// list\n" + List(Variant("[\"i7\"]")), Severity::kError, "not-json", "", false},
  };
  for (const Case& c : cases) {
    // Labels any failure below with the row's name, since all rows run inside one test.
    SCOPED_TRACE(c.what);
    const RequirementsCheck r = CheckRequirements(c.doc);
    EXPECT_EQ(r.accepted, c.accepted);
    // The row needs only one finding that matches on severity, code and location. Other findings
    // in the same result do not fail it.
    const bool found = std::any_of(r.findings.begin(), r.findings.end(), [&](const Finding& f) {
      return f.severity == c.severity && f.code == c.code && f.where == c.where;
    });
    EXPECT_TRUE(found) << Describe(r.findings);
    // A rejected list must put its rejection before the per-variant findings. "not-json" is
    // reported at the empty location.
    if (!c.accepted) {
      ASSERT_FALSE(r.findings.empty());
      EXPECT_EQ(r.findings.front().code, c.code) << "the rejection comes first";
    }
  }
}

// The first variant holds both the escaped and the unescaped form of the same text, and only the
// unescaped one draws a finding. That leaves exactly two findings: the error at element 0 and the
// upper-case-escape warning at element 1. Each finding keeps the pattern text as served.
TEST(CheckRequirementsTest, FindingsCarryTheServedPatternAndTheExitStatusFollows) {
  const RequirementsCheck r = CheckRequirements(List(Variant(R"(["intel\\(r\\) core", "Intel(R) Core"])") + "," +
                                                     Variant(R"(["i7-\\D{4}"])")));
  ASSERT_TRUE(r.accepted);
  ASSERT_EQ(r.models.size(), 2u);
  ASSERT_EQ(r.findings.size(), 2u) << Describe(r.findings);
  EXPECT_EQ(r.findings[0].element, 0);
  EXPECT_EQ(r.findings[0].key, "cpu");
  EXPECT_EQ(r.findings[0].pattern, "Intel(R) Core");
  EXPECT_EQ(r.findings[1].element, 1);
  EXPECT_EQ(r.findings[1].pattern, "i7-\\D{4}");
  // The error among the findings makes the status 2; the warning on its own makes it 1.
  EXPECT_EQ(ExitStatus(r.findings), 2);
  EXPECT_EQ(ExitStatus({r.findings[1]}), 1);
}

// What publishers are told to write instead passes without a finding.
TEST(CheckRequirementsTest, CleanListHasNoFinding) {
  // Three bytes precede the JSON text, and the list must still be accepted. The second variant has
  // "graphic" but no "cpu"; one of the two keys is enough, unlike the "neither key" row above.
  const std::string doc = "\xEF\xBB\xBF" + List(
      Variant(R"j(["intel\\(r\\) core\\(tm\\) i[579]-\\d{4,5}", "amd ryzen\\s+[579]", "i7-9[^0-9]{3}",
                  "[^\\s]+ 9700", "(?:core|xeon)", "(?!\\b)x", "\\cJ", "\\bepyc\\b", "^$"])j",
              R"("graphic":["rtx\\s*40[6-9]0", "radeon"],"memory":17179869184)") +
      "," + R"({"title":"Lite","graphic":["nvidia|amd"],"memory":4294967296,"download_config":"https://h/c"})");
  const RequirementsCheck r = CheckRequirements(doc);
  EXPECT_TRUE(r.accepted);
  // The expected list is empty, so Describe prints whatever findings were returned.
  EXPECT_TRUE(r.findings.empty()) << Describe(r.findings);
  // No finding at all gives exit status 0.
  EXPECT_EQ(ExitStatus(r.findings), 0);
}

}  // namespace
}  // namespace catalog
