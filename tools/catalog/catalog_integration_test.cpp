// qira-catalog's commands against the development server, as a publisher runs them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "common/base/digest.h"
#include "common/base/scratch_folder.h"
#include "tools/catalog/cli.h"
#include "tools/devserver/dev_server.h"

namespace catalog {
namespace {

namespace fs = std::filesystem;

// What one RunCatalog call produced: its exit status plus everything it wrote to each of its two
// streams, kept as text so tests can search it.
struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// Runs the command in this process, with string streams standing in for the output streams, so
// each test reads the results straight from the returned Outcome.
Outcome Catalog(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = RunCatalog(args, out, err);
  return {status, out.str(), err.str()};
}

// Starts a development server over the sample catalog and runs check, fit and verify against its
// requires list; every expectation looks for a substring, so the other output lines may change
// freely.
TEST(SampleCatalogTest, CheckAndFitTheServedList) {
  devserver::Options o;
  o.catalog = QIRA_SAMPLE_CATALOG;
  devserver::DevServer server(o);
  ASSERT_TRUE(server.Start());
  const std::string list = server.BaseUrl() + "/api/int_qira_requires";

  // The professional variant's empty adapter pattern is the one thing to say.
  const Outcome check = Catalog({"check", list});
  // Status 1 goes with this warning-only report; the error cases further down expect 2.
  EXPECT_EQ(check.status, 1) << check.out;
  EXPECT_NE(check.out.find("accepted, 4 variants"), std::string::npos) << check.out;
  EXPECT_NE(check.out.find("warning requires[1].graphic[0] \"\": an empty pattern"), std::string::npos)
      << check.out;

  // The described machine has 16 GiB of memory, and the expected result is the memory-short code
  // 5.
  const Outcome fit = Catalog({"fit", list, "--cpu", "Intel(R) Core(TM) i7-9700 CPU @ 3.00GHz", "--gpu",
                           "NVIDIA GeForce RTX 4090", "--memory", "16GiB", "--exe-name",
                           "QIRASetup_b12348.exe", "--version", "1.0.0.5"});
  EXPECT_EQ(fit.status, 1);
  EXPECT_NE(fit.out.find("result: 5 CHECK_MEMORY_SHORT"), std::string::npos) << fit.out;
  EXPECT_NE(fit.out.find("log: [CWebInstWnd::CheckSystemEnvCfgInfo] GetMemorySize FAIL"), std::string::npos);
  // The printed address carries the --version argument as its v parameter.
  EXPECT_NE(fit.out.find(server.BaseUrl() + "/config/standard?a=28&u=1234&v=1.0.0.5&t=0"), std::string::npos);

  // The address that fit prints is what the installer would request: verify can follow it.
  const Outcome verify = Catalog({"verify", server.BaseUrl() + "/config/standard?a=28&u=1234&v=1.0.0.5&t=0"});
  EXPECT_EQ(verify.status, 0) << verify.out;

  // With --json the same finding is reported under a machine-readable code.
  const Outcome json = Catalog({"check", list, "--json"});
  EXPECT_NE(json.out.find("\"code\": \"empty-pattern\""), std::string::npos) << json.out;
}

class VerifyTest : public ::testing::Test {
 protected:
  // Builds a private catalog per test: an empty requires list, a config folder that Publish fills,
  // and two files the server serves under /files.
  void SetUp() override {
    dir_ = VaroBase::scratch::CaseFolder("qira_catalog_");
    fs::create_directories(dir_ / "config");
    fs::create_directories(dir_ / "files");
    // The fetches' scratch files go to a folder of this test's own (each test
    // runs in a process of its own), so that tests running beside it do not
    // disturb the count of what the fetches leave behind.
    fs::create_directories(dir_ / "tmp");
    // The old TMPDIR is kept so TearDown can restore it, or unset it when there was none;
    // fs::temp_directory_path, which the scratch count uses, reads this variable on POSIX.
    if (const char* tmp = std::getenv("TMPDIR")) previousTmp_ = tmp;
    setenv("TMPDIR", (dir_ / "tmp").c_str(), 1);
    Write(dir_ / "requires.json", R"({"requires":[]})");
    Write(dir_ / "files" / "setup.exe", kSetup);
    Write(dir_ / "files" / "big.bin", std::string(kBig, 'q'));
    devserver::Options o;
    o.catalog = dir_;
    server_ = std::make_unique<devserver::DevServer>(o);
    ASSERT_TRUE(server_->Start());
  }
  void TearDown() override {
    // The server is released before the folder it serves is removed.
    server_.reset();
    if (previousTmp_) {
      setenv("TMPDIR", previousTmp_->c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
    fs::remove_all(dir_);
  }
  // The temporary stream is closed at the end of the statement, so the file is complete before the
  // server can read it.
  static void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

  // A configuration at /config/NAME with the installer and one dependency.
  std::string Publish(const std::string& name, const std::string& installer, const std::string& dep) {
    // For example, Publish("ok", …) writes config/ok.json and returns BaseUrl()+"/config/ok".
    Write(dir_ / "config" / (name + ".json"),
          R"({"app":{"space_req":1073741824,"main_exe":"QIRA.exe","installer":)" + installer +
              R"(,"deps":[)" + dep + "]}}");
    return server_->BaseUrl() + "/config/" + name;
  }
  // Size and MD5 are written exactly as given, which lets a case list deliberately wrong values.
  static std::string File(const std::string& name, const std::string& url, size_t size, const std::string& md5) {
    return R"({"name":")" + name + R"(","url":")" + url + R"(","size":)" + std::to_string(size) +
           R"(,"md5":")" + md5 + R"("})";
  }
  // Written out in full: the server fills in the size and MD5 of "{{base}}/files/..." addresses.
  std::string Url(const std::string& file) const { return server_->BaseUrl() + "/files/" + file; }
  // The installer entry always carries the real size and digest of kSetup, so any finding must
  // come from the dependency.
  std::string Setup() const { return File("setup.exe", Url("setup.exe"), kSetup.size(), VaroBase::DigestText(kSetup)); }

  // 9u << 20 is 9,437,184 bytes, exactly 9.0 MiB, which is the figure the progress line on stderr
  // must show.
  static constexpr size_t kBig = 9u << 20;  // large enough for the progress line
  const std::string kSetup = "MZ the package installer";
  fs::path dir_;
  std::optional<std::string> previousTmp_;  // TMPDIR before the test
  std::unique_ptr<devserver::DevServer> server_;
};

TEST_F(VerifyTest, ConsistentCatalogPassesWithAProgressLine) {
  const std::string big = VaroBase::DigestText(std::string(kBig, 'q'));
  const Outcome r = Catalog({"verify", Publish("ok", Setup(), File("big.bin", Url("big.bin"), kBig, big))});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("found     " + std::to_string(kBig) + " bytes, md5 " + big + " (size ok, md5 ok)"),
            std::string::npos)
      << r.out;
  // Progress goes to the error stream; the findings go to the output stream.
  EXPECT_NE(r.err.find("big.bin: 9.0 of 9.0 MiB"), std::string::npos) << r.err;
}

TEST_F(VerifyTest, WrongSizeWrongMd5AndUnreachableFilesAreErrors) {
  const std::string md5 = VaroBase::DigestText(kSetup);
  // What was found is reported, not only that it differs.
  const std::string found = "found     " + std::to_string(kSetup.size()) + " bytes, md5 " + md5;
  struct Case {
    const char* what;
    std::string dep;
    std::string finding;
    std::string shown;
  };
  // A missing file is still reported under [size-mismatch], with its 404 status shown; port 1 has
  // nothing listening, so that fetch fails outright as [unreachable].
  const Case cases[] = {
      {"wrong size", File("a.exe", Url("setup.exe"), kSetup.size() + 1, md5), "[size-mismatch]",
       found + " (SIZE DIFFERS, md5 ok)"},
      {"wrong md5", File("a.exe", Url("setup.exe"), kSetup.size(), VaroBase::DigestText("x")),
       "[md5-mismatch]", found + " (size ok, MD5 DIFFERS)"},
      {"no such file", File("a.exe", Url("missing.exe"), kSetup.size(), md5), "[size-mismatch]",
       "status 404"},
      {"nothing listening", File("a.exe", "http://127.0.0.1:1/a.exe", kSetup.size(), md5), "[unreachable]",
       "not fetched: "},
  };
  // Counts the entries in the temp folder whose names start with "qira-catalog-" (rfind at
  // position 0 is a starts-with test, and each bool adds 0 or 1).
  const auto scratch = [] {
    size_t n = 0;
    for (const auto& e : fs::directory_iterator(fs::temp_directory_path()))
      n += e.path().filename().string().rfind("qira-catalog-", 0) == 0;
    return n;
  };
  const size_t scratchBefore = scratch();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case overwrites config/bad.json, so each verify sees only that case's dependency.
    const Outcome r = Catalog({"verify", Publish("bad", Setup(), c.dep)});
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find("error   app.deps[0]."), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(c.finding), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(c.shown), std::string::npos) << r.out;
    // No finding may name the installer entry, since its size and MD5 are correct.
    EXPECT_EQ(r.out.find("app.installer."), std::string::npos) << "the installer file is fine\n" << r.out;
  }
  EXPECT_EQ(scratch(), scratchBefore) << "the fetches leave nothing behind";
}

TEST(CatalogCommandLineTest, UnreadableDocumentsAndBadArguments) {
  EXPECT_EQ(Catalog({"check", "/nonexistent/requires.json"}).status, 2);
  EXPECT_EQ(Catalog({"verify", "http://127.0.0.1:1/config/x"}).status, 2);
  // Leaving out --memory is a usage error, not a document error (2).
  EXPECT_EQ(Catalog({"fit", "x.json", "--cpu", "i7"}).status, kUsageError);  // no --memory
  EXPECT_EQ(Catalog({"fit", "x.json", "--memory", "lots"}).status, kUsageError);
  EXPECT_EQ(Catalog({"lint", "x.json"}).status, kUsageError);
  EXPECT_EQ(Catalog({"--help"}).status, 0);
  // Worked sizes: 16GiB is 16 << 30 = 17,179,869,184, the same as the bare byte count; "1.5 g" is
  // 1.5 × 2^30 = 3 << 29, which shows that a space and a lowercase unit are accepted; MB counts
  // 2^20 here.
  EXPECT_EQ(ParseSize("17179869184"), 17179869184ull);
  EXPECT_EQ(ParseSize("16GiB"), 16ull << 30);
  EXPECT_EQ(ParseSize("1.5 g"), 3ull << 29);
  EXPECT_EQ(ParseSize("512MB"), 512ull << 20);
  // An exponent, a negative value or an unknown unit gives no value at all.
  EXPECT_FALSE(ParseSize("1e3").has_value());
  EXPECT_FALSE(ParseSize("-1G").has_value());
  EXPECT_FALSE(ParseSize("16 GHz").has_value());
}

}  // namespace
}  // namespace catalog
