/*
 * Exercises both parsers. Good documents read into records in order, and tables of bad documents
 * are each rejected whole. A last table checks that each DocumentError names the offending key and
 * the index of the failing element of "requires" or "deps", or -1 outside them.
 */
#include "check/documents.h"

#include <gtest/gtest.h>

namespace {

// A complete variant; 17179869184 bytes is 16 × 2^30, that is 16 GiB.
const char* kGoodModel =
    R"({"title":"标准版","cpu":["i7"],"graphic":["rtx"],"memory":17179869184,"download_config":"http://h/c"})";

// Wraps comma-separated element texts in a requires array, so Requires("7") gives
// {"requires":[7]}.
std::string Requires(const std::string& elements) { return R"({"requires":[)" + elements + "]}"; }

TEST(RequirementsDocumentTest, ReadsVariantsInOrder) {
  // The body starts with the UTF-8 byte order mark. The second variant omits cpu and graphic and
  // carries an unknown key, which is ignored.
  const auto models = ParseRequirements(
      "\xEF\xBB\xBF" + Requires(std::string(kGoodModel) +
                                R"(,{"title":"B","memory":8.9,"download_config":"x","extra":1})"));
  ASSERT_EQ(models.size(), 2u);
  EXPECT_EQ(models[0].title, L"标准版");
  EXPECT_EQ(models[0].cpu, std::vector<std::wstring>{L"i7"});
  EXPECT_EQ(models[0].memory, 17179869184ull);
  EXPECT_EQ(models[0].download_config, L"http://h/c");
  EXPECT_FALSE(models[1].cpu.has_value());
  EXPECT_FALSE(models[1].graphic.has_value());
  EXPECT_EQ(models[1].memory, 8u);  // fraction truncated
  // An empty list is accepted, and keys beside "requires" are ignored.
  EXPECT_TRUE(ParseRequirements(R"({"requires":[], "other": true})").empty());
}

TEST(RequirementsDocumentTest, RejectsWholeDocument) {
  // Each entry breaks exactly one rule, so a passing case cannot hide behind another failure.
  const std::string bad[] = {
      "",
      "[]",
      R"({"other":[]})",
      R"({"requires":{}})",
      Requires(R"({"cpu":["i7"],"memory":1,"download_config":"x"})"),               // no title
      Requires(R"({"title":"A","download_config":"x"})"),                            // no memory
      Requires(R"({"title":"A","memory":1})"),                                       // no address
      Requires(R"({"title":"A","cpu":null,"memory":1,"download_config":"x"})"),     // null optional
      Requires(R"({"title":"A","cpu":"i7","memory":1,"download_config":"x"})"),     // string, not array
      Requires(R"({"title":"A","graphic":[1],"memory":1,"download_config":"x"})"),  // not strings
      Requires(R"({"title":"A","memory":"1","download_config":"x"})"),              // string number
      Requires(R"({"title":"A","memory":true,"download_config":"x"})"),
      Requires(std::string(kGoodModel) + ",7"),                                     // one bad element
      Requires(kGoodModel) + " x",                                                  // trailing text
      "/* c */" + Requires(kGoodModel),                                             // comment
      Requires(R"({"title":"A","memory":1e300,"download_config":"x"})"),            // out of range
      "{\"requires\":[{\"title\":\"\xC3\",\"memory\":1,\"download_config\":\"x\"}]}",  // bad UTF-8
  };
  // EXPECT_ANY_THROW covers both the JSON library's syntax exceptions and DocumentError.
  for (const std::string& doc : bad) EXPECT_ANY_THROW(ParseRequirements(doc)) << doc;
}

std::string App(const std::string& inner) { return R"({"app":{)" + inner + "}}"; }
// A size of 2048.9 truncates to 2048, and the mixed-case md5 is kept as received.
const std::string kInstaller =
    R"("installer":{"name":"setup.exe","url":"http://h/setup.exe","size":2048.9,"md5":"ABCDEF0123456789abcdef0123456789"})";

TEST(ConfigDocumentTest, ReadsRecord) {
  const AppConfig c = ParseAppConfig(App(R"("space_req":1073741824,"main_exe":"bin\\QIRA.exe",)" +
                                         kInstaller + R"(,"args":"","deps":[])"));
  EXPECT_EQ(c.space_req, 1073741824u);
  EXPECT_EQ(c.main_exe, L"bin\\QIRA.exe");
  ASSERT_TRUE(c.args.has_value());
  EXPECT_EQ(*c.args, L"");
  EXPECT_EQ(c.installer.name, L"setup.exe");
  EXPECT_EQ(c.installer.size, 2048u);
  EXPECT_EQ(c.installer.md5, "ABCDEF0123456789abcdef0123456789");  // as received
  ASSERT_TRUE(c.deps.has_value());
  EXPECT_TRUE(c.deps->empty());

  // Without args and deps, both optionals stay empty.
  const AppConfig bare = ParseAppConfig(App(R"("space_req":1,"main_exe":"a.exe",)" + kInstaller));
  EXPECT_FALSE(bare.args.has_value());
  EXPECT_FALSE(bare.deps.has_value());
}

TEST(ConfigDocumentTest, RejectsWholeDocument) {
  const std::string head = R"("space_req":1,"main_exe":"a.exe",)";
  // Builds a package file record that is valid apart from the name under test.
  auto file = [](const std::string& name) {
    return R"({"name":")" + name + R"(","url":"u","size":1,"md5":"m"})";
  };
  // Names pass through C++ escaping and then JSON escaping. "..\\\\x.exe" becomes the JSON text
  // ..\\x.exe and then the name ..\x.exe, which is refused for its backslash.
  const std::string bad[] = {
      "",
      "not json",
      "[]",
      R"({"other":{}})",                                               // no app
      R"({"app":[]})",
      "/* c */" + App(head + kInstaller),                              // comment
      App(R"("space_req":1,"main_exe":"a.exe")"),                     // no installer
      App(R"("space_req":1,)" + kInstaller),                          // no main_exe
      App(R"("space_req":1,"main_exe":7,)" + kInstaller),             // main_exe not text
      App(head + R"("installer":"setup.exe")"),                       // installer not an object
      App(head + R"("installer":{"name":1,"url":"u","size":1,"md5":"m"})"),
      App(head + R"("installer":{"name":"a","url":null,"size":1,"md5":"m"})"),
      App(head + R"("installer":{"name":"a","url":"u","size":1,"md5":5})"),
      App(R"("main_exe":"a.exe",)" + kInstaller),                     // no space_req
      App(head + kInstaller + R"(,"args":null)"),
      App(head + kInstaller + R"(,"deps":{})"),
      App(head + kInstaller + R"(,"deps":[{"name":"a","url":"u","size":"1","md5":"m"}])"),
      App(head + R"("installer":{"name":"a","url":"u","size":1})"),  // no md5
      App(head + kInstaller) + "{}",
      // Names that would leave the download folder.
      App(head + R"("installer":)" + file("")),
      App(head + R"("installer":)" + file("..")),
      App(head + R"("installer":)" + file("..\\\\x.exe")),
      App(head + R"("installer":)" + file("sub/x.exe")),
      App(head + R"("installer":)" + file("C:x.exe")),
      App(head + kInstaller + R"(,"deps":[)" + file("\\\\server\\\\x.dll") + "]"),
      // Programs outside the install folder.
      App(R"("space_req":1,"main_exe":"C:\\Windows\\calc.exe",)" + kInstaller),
      App(R"("space_req":1,"main_exe":"\\x.exe",)" + kInstaller),
      App(R"("space_req":1,"main_exe":"bin\\..\\..\\x.exe",)" + kInstaller),
      App(R"("space_req":1,"main_exe":"../x.exe",)" + kInstaller),
  };
  // The program path is checked segment by segment and file names as whole names. That is why the
  // dotted names in the next check do not count as "..".
  for (const std::string& doc : bad) EXPECT_ANY_THROW(ParseAppConfig(doc)) << doc;
  // Dots inside names are fine.
  EXPECT_NO_THROW(ParseAppConfig(App(std::string(R"("space_req":1,"main_exe":"bin\\x..y.exe",)") +
                                     R"("installer":)" + file("a..b.exe"))));
}

// A rejection names the key and the element of "requires" or "deps" it is in.
TEST(DocumentErrorTest, SaysWhereTheDocumentBroke) {
  // config picks the parser; key and element are the location the error must report.
  struct Case {
    std::string doc;
    bool config;
    std::string key;
    long element;
  };
  const std::string head = R"("space_req":1,"main_exe":"a.exe",)";
  // In the second row, two good variants parse and the third lacks download_config, so the error
  // reports element 2. "7" fails the object check under "requires" at element 0. {"requires":{}}
  // fails before the loop, so -1.
  const Case cases[] = {
      {Requires(std::string(kGoodModel) + R"(,{"title":"A","cpu":null,"memory":1,"download_config":"x"})"),
       false, "cpu", 1},
      {Requires(std::string(kGoodModel) + "," + kGoodModel + R"(,{"title":"A","memory":1})"), false,
       "download_config", 2},
      {Requires("7"), false, "requires", 0},
      {R"({"requires":{}})", false, "requires", -1},
      {"[]", false, "document", -1},
      {App(head + R"("installer":{"name":"a","url":"u","size":1})"), true, "md5", -1},
      {App(head + kInstaller + R"(,"deps":[{"name":"a","url":"u","size":1,"md5":"m"},)" +
           R"({"name":"../b","url":"u","size":1,"md5":"m"}])"),
       true, "name", 1},
      {App(R"("space_req":1,"main_exe":"../x.exe",)" + kInstaller), true, "main_exe", -1},
  };
  for (const Case& c : cases) {
    try {
      // Only DocumentError is caught, so a JSON library exception would escape and fail the test.
      c.config ? (void)ParseAppConfig(c.doc) : (void)ParseRequirements(c.doc);
      // Reached only when a bad document parsed without throwing.
      ADD_FAILURE() << "accepted: " << c.doc;
    } catch (const DocumentError& e) {
      EXPECT_EQ(e.key(), c.key) << c.doc;
      EXPECT_EQ(e.element(), c.element) << c.doc;
    }
  }
}

}  // namespace
