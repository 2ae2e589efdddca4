/*
 * Drives the whole machine check against a local development server that serves files from a
 * scratch folder, with the probe and OS version faked. Each test writes the requirements list and
 * configurations, runs the check, and then inspects the result code, the state, the server's
 * recorded requests and the captured log lines. The default fake machine must report an i7-9xxx
 * processor and 16 GiB, because the expectations below depend on it.
 */
#include "check/machine_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>

#include "check/system_info.h"
#include "common/base/scratch_folder.h"
#include "common/log/log.h"
#include "tools/devserver/dev_server.h"
#include "common/log/testing/memory_appender.h"

namespace check {
namespace {

namespace fs = std::filesystem;

// A minimal configuration that parses; every variant points at one of the two copies of it.
const char* kConfig = R"({"app":{"space_req":1073741824,"main_exe":"QIRA.exe","installer":
  {"name":"setup.exe","url":"http://127.0.0.1/setup.exe","size":10,"md5":"00112233445566778899aabbccddeeff"}}})";

class MachineCheckTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { plog::TestLog(); }

  void SetUp() override {
    dir_ = VaroBase::scratch::CaseFolder("qira_check_");
    fs::create_directories(dir_ / "config");
    devserver::Options o;
    o.catalog = dir_;
    server_ = std::make_unique<devserver::DevServer>(o);
    ASSERT_TRUE(server_->Start());
    WriteConfig("std", kConfig);
    WriteConfig("pro", kConfig);
    // Resets the OS override and the fake machine for each test; the defaults must pass the
    // version check.
    SetOsVersionForTesting({});
    CGetSystemInfo::GetMutableInstance().SetFakeMachineForTesting({});
    services_.requirementsUrl = RequirementsUrl(server_->BaseUrl());
    services_.query = {28, 1110, "1.0.0.5"};
    // Drains the log lines written during setup, so Logged sees only the test's own lines.
    plog::TestLog().Take();
  }
  void TearDown() override {
    server_.reset();
    fs::remove_all(dir_);
  }

  void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
  void WriteConfig(const std::string& name, const std::string& text) {
    Write(dir_ / "config" / (name + ".json"), text);
  }
  // A variant with the given processor pattern and memory need.
  std::string Variant(const std::string& title, const std::string& cpu, uint64_t memory,
                      const std::string& config = "std") {
    // Pieces are pasted into JSON unescaped, so a backslash in a pattern must be doubled: the C++
    // literal "i7-9\\\\d{3}" becomes the JSON text i7-9\\d{3}, which is the pattern i7-9\d{3}.
    return R"({"title":")" + title + R"(","cpu":[")" + cpu + R"("],"memory":)" +
           std::to_string(memory) + R"(,"download_config":")" + server_->BaseUrl() + "/config/" +
           config + R"("})";
  }
  void WriteRequires(const std::vector<std::string>& variants) {
    std::string list;
    for (const auto& v : variants) list += (list.empty() ? "" : ",") + v;
    Write(dir_ / "requires.json", R"({"requires":[)" + list + "]}");
  }
  int Check() { return CheckSystemEnvCfgInfo(state_, CGetSystemInfo::GetMutableInstance(), services_); }
  bool Logged(const std::string& line) {
    // Take() drains the captured lines, so each call sees only the lines logged since the previous
    // call.
    for (const auto& l : plog::TestLog().Take())
      if (l == line) return true;
    return false;
  }

  fs::path dir_;
  std::unique_ptr<devserver::DevServer> server_;
  CheckServices services_;
  CheckState state_;
};

const std::string kCheckLabel = "[CWebInstWnd::CheckSystemEnvCfgInfo] ";

TEST_F(MachineCheckTest, FittingVariantsGiveOkAndLoadTheFirstConfiguration) {
  // A and C do not fit, B fits on its pattern, and D fits because an empty pattern is found
  // anywhere. That gives {1, 3}, with a need of max(8, 16) GiB = 16 GiB.
  WriteRequires({Variant("A", "amd", 1), Variant("B", "i7-9\\\\d{3}", 8ull << 30, "std"),
                 Variant("C", "radeon", 1), Variant("D", "", 16ull << 30, "pro")});
  EXPECT_EQ(Check(), CHECK_OK);
  EXPECT_EQ(state_.vecModelEvnIdx, (std::vector<int>{1, 3}));
  EXPECT_EQ(state_.stAppConfig.main_exe, L"QIRA.exe");
  // The configuration of variant 1 was asked for with the exact query.
  const auto requests = server_->Requests();
  // Exactly two requests: the list, then only the first fitting variant's configuration.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].path, "/api/int_qira_requires");
  EXPECT_EQ(requests[0].query, "");
  EXPECT_EQ(requests[1].path, "/config/std");
  EXPECT_EQ(requests[1].query, "a=28&u=1110&v=1.0.0.5&t=0");
}

TEST_F(MachineCheckTest, EachFailureHasItsCodeAndLogLine) {
  // Memory: the most demanding fitting variant decides; equal memory passes.
  WriteRequires({Variant("A", "i7", 8ull << 30), Variant("B", "i7", 32ull << 30),
                 Variant("C", "amd", 64ull << 30)});
  // A and B fit, and B needs 32 GiB against the machine's 16; C does not fit, so its 64 GiB does
  // not count.
  EXPECT_EQ(Check(), CHECK_MEMORY_SHORT);
  EXPECT_TRUE(Logged("ERROR " + kCheckLabel + "GetMemorySize FAIL"));
  WriteRequires({Variant("A", "i7", 16ull << 30)});
  EXPECT_EQ(Check(), CHECK_OK);
  WriteRequires({Variant("A", "i7", 8ull << 30), Variant("C", "amd", 64ull << 30)});
  EXPECT_EQ(Check(), CHECK_OK);  // a variant that does not fit needs nothing

  WriteRequires({Variant("A", "amd", 1)});
  EXPECT_EQ(Check(), CHECK_NO_MODEL);
  EXPECT_TRUE(Logged("ERROR " + kCheckLabel + "GetRequestModelEvnIdx FAIL"));
  WriteRequires({});
  EXPECT_EQ(Check(), CHECK_NO_MODEL);

  // No missing.json is written, so the configuration request fails after the machine has already
  // passed.
  WriteRequires({Variant("A", "i7", 1, "missing")});  // configuration answers 404
  EXPECT_EQ(Check(), CHECK_REQUEST_FAILED);
  EXPECT_TRUE(Logged("ERROR " + kCheckLabel + "RequestConfig FAIL"));

  CGetSystemInfo::FakeMachine broken;
  broken.initOk = false;
  CGetSystemInfo::GetMutableInstance().SetFakeMachineForTesting(broken);
  WriteRequires({Variant("A", "i7", 1)});
  EXPECT_EQ(Check(), CHECK_PROBE_FAILED);
  EXPECT_TRUE(Logged("ERROR " + kCheckLabel + "CGetSystemInfo::GetMutableInstance().Init() FAIL"));
}

TEST_F(MachineCheckTest, OldWindowsStopsBeforeAnyRequest) {
  WriteRequires({Variant("A", "i7", 1)});
  SetOsVersionForTesting({6, 3, 1, true});  // Windows 8.1
  EXPECT_EQ(Check(), CHECK_OS_UNSUPPORTED);
  EXPECT_TRUE(Logged("ERROR " + kCheckLabel + "Global_GetOSType FAIL"));
  EXPECT_TRUE(server_->Requests().empty());
}

// A 500 status still yields CHECK_OK, because only transport errors count and the body parses.
TEST_F(MachineCheckTest, ErrorStatusWithValidDocumentIsUsed) {
  devserver::Fault f;
  f.status = 500;
  f.body = R"({"requires":[)" + Variant("A", "i7", 1) + "]}";
  server_->SetFault("/api/int_qira_requires", f);
  EXPECT_EQ(Check(), CHECK_OK);
}

TEST_F(MachineCheckTest, FailingRecheckKeepsEarlierListButFails) {
  WriteRequires({Variant("A", "i7", 1), Variant("B", "i7", 2)});
  ASSERT_EQ(Check(), CHECK_OK);
  devserver::Fault f;
  f.status = 404;
  f.body = "<html>not found</html>";
  server_->SetFault("/api/int_qira_requires", f);
  EXPECT_EQ(Check(), CHECK_REQUEST_FAILED);
  EXPECT_TRUE(Logged("ERROR " + kCheckLabel + "RequestModelEvnConfig FAIL"));
  // The failed recheck leaves both earlier variants in the state.
  EXPECT_EQ(state_.vecModelEvn.size(), 2u);
}

TEST_F(MachineCheckTest, DroppedOrMalformedAnswersAreRequestFailures) {
  WriteRequires({Variant("A", "i7", 1)});
  // Fault text is "path=drop" or "path=status:body". The first three break the list request; the
  // last two pass the machine check and break only the configuration.
  const char* faults[] = {
      "/api/int_qira_requires=drop",
      "/api/int_qira_requires=200:{\"requires\":[{\"title\":1}]}",
      "/api/int_qira_requires=200:{\"requires\":[]} trailing",
      "/config/std=drop",
      "/config/std=200:{\"app\":[]}",
  };
  for (const char* fault : faults) {
    server_->ClearFaults();
    ASSERT_TRUE(server_->AddFaultFromText(fault)) << fault;
    // Copied before each run, so that a failed configuration parse can be seen to leave the
    // earlier record untouched.
    const AppConfig before = state_.stAppConfig;
    EXPECT_EQ(Check(), CHECK_REQUEST_FAILED) << fault;
    EXPECT_EQ(state_.stAppConfig.main_exe, before.main_exe) << fault;  // record kept
  }
  // Rejected: a path without a leading slash, and a status that is not a number.
  EXPECT_FALSE(server_->AddFaultFromText("no-slash=500"));
  EXPECT_FALSE(server_->AddFaultFromText("/x=abc"));
}

TEST_F(MachineCheckTest, UnreachableServiceIsARequestFailure) {
  services_.requirementsUrl = "http://127.0.0.1:1/api/int_qira_requires";
  EXPECT_EQ(Check(), CHECK_REQUEST_FAILED);
  const auto lines = plog::TestLog().Take();
  ASSERT_GE(lines.size(), 2u);
  // The transport error is logged under the request's label before the check's own failure line.
  EXPECT_EQ(lines[0].rfind("ERROR [CWebInstWnd::RequestModelEvnConfig] ", 0), 0u) << lines[0];
}

TEST(ConfigUrlTest, QueryIsAppendedWhateverTheAddressHolds) {
  const ConfigQuery q{28, 1110, "1.0.0.5"};
  EXPECT_EQ(ConfigUrl(L"http://h/cfg", q), "http://h/cfg?a=28&u=1110&v=1.0.0.5&t=0");
  // The query is appended after a second "?", because the address is not inspected.
  EXPECT_EQ(ConfigUrl(L"http://h/cfg?x=1", q), "http://h/cfg?x=1?a=28&u=1110&v=1.0.0.5&t=0");
}

}  // namespace
}  // namespace check
