/*
 * Checks the development server end to end over real HTTP. The first test serves the sample
 * catalogue, loads the requirements list and each variant's configuration through the installer's
 * check code, then downloads every package file named and compares its size and MD5 with the
 * configuration. The second test builds a catalogue in a temporary folder to show that generated
 * and plain files are served and annotated with their true sizes and digests. It also shows that
 * body fault texts are parsed and played.
 */
#include "tools/devserver/dev_server.h"

#include <gtest/gtest.h>

#include "app/http_request.h"
#include "check/machine_check.h"
#include "check/documents.h"
#include "common/base/digest.h"

#include <filesystem>
#include <fstream>

namespace devserver {
namespace {

// The sample catalogue that the README's run command serves must hold
// together: every variant's configuration loads, and every package file it
// names is served with the size and MD5 the configuration gives.
TEST(DevServerTest, SampleCatalogueServesEveryConfiguredFile) {
  Options o;
  o.catalog = QIRA_SAMPLE_CATALOG;
  DevServer server(o);
  ASSERT_TRUE(server.Start());

  check::CheckState state;
  // The list is fetched from this server's own base URL, on whatever port Start picked.
  ASSERT_TRUE(check::RequestModelEvnConfig(state, check::RequirementsUrl(server.BaseUrl())));
  ASSERT_FALSE(state.vecModelEvn.empty());
  for (int i = 0; i < static_cast<int>(state.vecModelEvn.size()); ++i) {
    // Each variant index loads its own configuration into state.stAppConfig, replacing the
    // previous one.
    ASSERT_TRUE(check::RequestConfig(state, i, {28, 1110, "1.0.0.1"})) << i;
    std::vector<PackageFile> files = {state.stAppConfig.installer};
    // `deps` may be absent, in which case only the installer file is checked.
    if (state.stAppConfig.deps) files.insert(files.end(), state.stAppConfig.deps->begin(),
                                             state.stAppConfig.deps->end());
    for (const PackageFile& f : files) {
      const http::Response r = http::Get(f.url);
      EXPECT_EQ(r.status, 200) << f.url;
      EXPECT_EQ(r.body.size(), f.size) << f.url;
      // The MD5 in the configuration was filled in by the server from the file it serves, so any
      // mismatch shows the two disagree.
      EXPECT_EQ(VaroBase::DigestText(r.body), f.md5) << f.url;
    }
  }
  for (const char* page : {"/license.html", "/contact.html"})
    EXPECT_EQ(http::Get(server.BaseUrl() + page).status, 200) << page;
}

}  // namespace
}  // namespace devserver

namespace devserver {
namespace {

namespace fs = std::filesystem;

// Package files: generated content, sizes and digests written into the
// configurations, and the text form of the body faults.
TEST(PackageFilesTest, GeneratedFilesDigestsAndFaultSwitches) {
  const fs::path dir = fs::temp_directory_path() / "qira_package_files_test";
  // The fixed folder is removed first, so files left by an earlier run cannot change the result.
  fs::remove_all(dir);
  fs::create_directories(dir / "files");
  fs::create_directories(dir / "config");
  // "gen.bin.gen" holds only a size, so /files/gen.bin serves 100000 generated bytes.
  std::ofstream(dir / "files" / "gen.bin.gen") << "100000\n";
  std::ofstream(dir / "files" / "plain.txt") << "hello";
  // The sizes and digests written here differ from the real files, so the assertions below show
  // that the server rewrote them.
  std::ofstream(dir / "config" / "c.json")
      << R"({"app":{"space_req":1,"main_exe":"a.exe","installer":{"name":"gen.bin","url":"{{base}}/files/gen.bin","size":0,"md5":""},)"
         R"("deps":[{"name":"plain.txt","url":"{{base}}/files/plain.txt","size":7,"md5":"x"},)"
         R"({"name":"other","url":"http://elsewhere/other","size":3,"md5":"kept"}]}})";
  Options o;
  o.catalog = dir;
  DevServer server(o);
  ASSERT_TRUE(server.Start());

  const http::Response gen = http::Get(server.BaseUrl() + "/files/gen.bin");
  ASSERT_EQ(gen.body.size(), 100000u);
  // The last byte matches GeneratedByte, even though the body was produced a word at a time in 64
  // KiB pieces.
  EXPECT_EQ(static_cast<uint8_t>(gen.body[99999]), GeneratedByte(99999));
  const AppConfig config = ParseAppConfig(http::Get(server.BaseUrl() + "/config/c").body);
  EXPECT_EQ(config.installer.size, 100000u);
  EXPECT_EQ(config.installer.md5, VaroBase::DigestText(gen.body));
  // plain.txt is served as the 5 bytes "hello", replacing the 7 written in the configuration.
  EXPECT_EQ((*config.deps)[0].size, 5u);
  EXPECT_EQ((*config.deps)[0].md5, VaroBase::DigestText("hello"));
  // Its URL does not start with "{{base}}/files/", so size and md5 are left as written.
  EXPECT_EQ((*config.deps)[1].md5, "kept");  // not one of the server's files

  PackageFiles& files = server.packages();
  // In order these are refused for: no '=', no value, no ':', an unknown key, a count with no
  // fault, an empty name, and a value that is not a number.
  for (const char* bad : {"gen.bin", "gen.bin=", "gen.bin=reset", "gen.bin=boom:1", "gen.bin=times:2",
                          "=reset:1", "gen.bin=reset:x"})
    EXPECT_FALSE(files.AddFaultFromText(bad)) << bad;
  // corrupt:1 flips byte 1 ('e') by XOR with 0x5A. times:1 plays it on one request only.
  ASSERT_TRUE(files.AddFaultFromText("/files/plain.txt=corrupt:1,times:1"));
  EXPECT_EQ(http::Get(server.BaseUrl() + "/files/plain.txt").body, std::string("h") + char('e' ^ 0x5A) + "llo");
  EXPECT_EQ(http::Get(server.BaseUrl() + "/files/plain.txt").body, "hello");  // played once
  // A bare name works as well as the /files/ form. short:2 serves 5 - 2 = 3 bytes.
  ASSERT_TRUE(files.AddFaultFromText("plain.txt=short:2"));
  EXPECT_EQ(http::Get(server.BaseUrl() + "/files/plain.txt").body, "hel");
  ASSERT_TRUE(files.AddFaultFromText("plain.txt=reset:2"));
  // reset:2 sends "he" and then closes the connection before the promised 5 bytes, so the client
  // reports an error.
  EXPECT_NE(http::Get(server.BaseUrl() + "/files/plain.txt").error, 0);
  // The server is stopped before its folder is removed.
  server.Stop();
  fs::remove_all(dir);
}

}  // namespace
}  // namespace devserver
