/*
 * Tests VerifyConfig on configurations built as JSON text by File and Config. Serving acts as the
 * fetcher: it answers from an in-memory map keyed by address, giving the size and MD5 of the
 * stored body, and reports a transport error for any other address. Codes flattens the findings
 * into "code@where" strings, so each case can look for one finding by its code and place.
 */
#include "tools/catalog/config_verify.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "common/base/digest.h"

namespace catalog {
namespace {

// A well-formed 32-digit digest that the ten-byte test body does not have, as the "wrong md5" case
// expects.
const std::string kEmptyMd5 = "d41d8cd98f00b204e9800998ecf8427e";

std::string File(const std::string& name, uint64_t size, const std::string& md5,
                 const std::string& url = "") {
  return R"({"name":")" + name + R"(","url":")" + (url.empty() ? "http://h/files/" + name : url) +
         R"(","size":)" + std::to_string(size) + R"(,"md5":")" + md5 + R"("})";
}
// Deps are left out when empty, and the default space_req of 1 GiB stays above every test's file
// sizes, so no space warning appears unless a case asks for one.
std::string Config(const std::string& installer, const std::string& deps = "",
                   uint64_t spaceReq = 1ull << 30) {
  return R"({"app":{"space_req":)" + std::to_string(spaceReq) + R"(,"main_exe":"QIRA.exe","installer":)" +
         installer + (deps.empty() ? "" : R"(,"deps":[)" + deps + "]") + "}}";
}

// Serves bodies by address; anything else is unreachable.
Fetcher Serving(std::map<std::string, std::string> bodies) {
  // The map is captured by value, so the fetcher remains usable after the call that built it.
  return [bodies](const PackageFile& file, const FetchProgress& progress) {
    FetchedFile f;
    const auto it = bodies.find(file.url);
    if (it == bodies.end()) {
      // Any nonzero transportError makes Judge report the file as unreachable.
      f.transportError = 7;
      f.transportMessage = "Couldn't connect to server";
      return f;
    }
    f.status = 200;
    f.size = it->second.size();
    f.md5 = VaroBase::HexToBytes(VaroBase::DigestText(it->second));
    // Reports a single progress step carrying the full size.
    if (progress) progress(f.size);
    return f;
  };
}

std::vector<std::string> Codes(const ConfigVerify& v) {
  std::vector<std::string> out;
  for (const Finding& f : v.findings) out.push_back(f.code + "@" + f.where);
  return out;
}

TEST(VerifyConfigTest, ConsistentConfigurationIsClean) {
  const std::string setup = "setup bytes", dll = "library";
  std::string dllMd5 = VaroBase::DigestText(dll);
  // Upper-case hex still matches, because Judge compares the decoded bytes.
  std::transform(dllMd5.begin(), dllMd5.end(), dllMd5.begin(), ::toupper);  // case does not matter
  const ConfigVerify v = VerifyConfig(
      Config(File("setup.exe", setup.size(), VaroBase::DigestText(setup)),
             File("a.dll", dll.size(), dllMd5)),
      Serving({{"http://h/files/setup.exe", setup}, {"http://h/files/a.dll", dll}}));
  EXPECT_TRUE(v.accepted);
  ASSERT_EQ(v.files.size(), 2u);
  EXPECT_EQ(v.files[1].where, "app.deps[0]");
  EXPECT_TRUE(v.files[0].sizeOk && v.files[0].md5Ok);
  EXPECT_EQ(v.totalSize, setup.size() + dll.size());
  // Prints the codes on failure to show which finding appeared.
  EXPECT_TRUE(v.findings.empty()) << ::testing::PrintToString(Codes(v));
}

TEST(VerifyConfigTest, EachFaultHasItsFinding) {
  const std::string body = "0123456789";
  const std::string md5 = VaroBase::DigestText(body);
  struct Case {
    const char* what;
    std::string doc;
    std::string finding;
    Severity severity = Severity::kError;
  };
  // Each case expects its finding to be present, possibly among others. For example, "bad dep"
  // configures d.dll at 3 bytes while Serving returns the ten-byte body, so the mismatch lands on
  // app.deps[1].size. In "same name twice" the names differ only in case, so the dep is flagged as
  // the duplicate.
  const Case cases[] = {
      {"wrong size", Config(File("s.exe", 11, md5)), "size-mismatch@app.installer.size"},
      {"wrong md5", Config(File("s.exe", 10, kEmptyMd5)), "md5-mismatch@app.installer.md5"},
      {"unreachable", Config(File("s.exe", 10, md5, "http://gone/s.exe")), "unreachable@app.installer.url"},
      {"bad dep", Config(File("s.exe", 10, md5), File("s2.exe", 10, md5) + "," + File("d.dll", 3, md5)),
       "size-mismatch@app.deps[1].size"},
      {"digest text too long", Config(File("s.exe", 10, md5 + "0")), "md5-malformed@app.installer.md5"},
      {"not http", Config(File("s.exe", 10, md5, "file:///s.exe")), "not-http-address@app.installer.url"},
      {"same name twice", Config(File("s.exe", 10, md5), File("S.EXE", 10, md5, "http://h/files/s.exe")),
       "duplicate-name@app.deps[0].name"},
      {"space_req below the files", Config(File("s.exe", 10, md5), "", 9), "space-too-small@app.space_req",
       Severity::kWarning},
      {"rejected name", Config(File("s.exe", 10, md5), File("../x.dll", 10, md5)), "rejected@app.deps[0].name"},
      {"rejected md5 type", R"({"app":{"space_req":1,"main_exe":"a.exe","installer":{"name":"a","url":"u","size":1,"md5":5}}})",
       "rejected@app.installer.md5"},
      {"rejected main_exe", R"({"app":{"space_req":1,"main_exe":"..\\a.exe","installer":)" + File("s.exe", 10, md5) + "}}",
       "rejected@app.main_exe"},
      {"trailing text", Config(File("s.exe", 10, md5)) + "]", "not-json@"},
  };
  // One fetcher serves every case, with all three addresses returning the same ten-byte body.
  const Fetcher fetch = Serving({{"http://h/files/s.exe", body}, {"http://h/files/s2.exe", body},
                                 {"http://h/files/d.dll", body}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ConfigVerify v = VerifyConfig(c.doc, fetch);
    const auto codes = Codes(v);
    const auto it = std::find(codes.begin(), codes.end(), c.finding);
    ASSERT_NE(it, codes.end()) << ::testing::PrintToString(codes);
    // Case::severity defaults to kError, so only the space case has to name kWarning.
    EXPECT_EQ(v.findings[static_cast<size_t>(it - codes.begin())].severity, c.severity);
  }
}

// Serving({}) fails every fetch and never calls progress, so the only reports seen are the 0 that
// VerifyConfig sends before each file, in installer-then-deps order.
TEST(VerifyConfigTest, ProgressNamesEachFileInOrder) {
  std::vector<std::string> seen;
  VerifyConfig(Config(File("a.exe", 1, kEmptyMd5), File("b.dll", 1, kEmptyMd5)), Serving({}),
               [&](const FileCheck& f, uint64_t received) {
                 seen.push_back(f.where + ":" + std::to_string(received));
               });
  EXPECT_EQ(seen, (std::vector<std::string>{"app.installer:0", "app.deps[0]:0"}));
}

}  // namespace
}  // namespace catalog
