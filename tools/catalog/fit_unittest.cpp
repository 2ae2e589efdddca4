#include "tools/catalog/fit.h"

#include <gtest/gtest.h>

#include "check/machine_check.h"

namespace catalog {
namespace {

const std::wstring kI7 = L"Intel(R) Core(TM) i7-9700 CPU @ 3.00GHz";

ModelEvnConfig Model(std::vector<std::wstring> cpu, uint64_t gib, std::wstring config) {
  ModelEvnConfig m;
  m.title = L"v" + config;
  m.cpu = std::move(cpu);
  m.memory = gib << 30;
  m.download_config = L"http://h/config/" + config;
  return m;
}

MachineProfile Desktop(uint64_t gib) {
  MachineProfile p;
  p.cpus = {kI7};
  p.videos = {L"NVIDIA GeForce RTX 3060"};
  p.memory = gib << 30;
  p.versionText = "1.0.0.5";
  return p;
}

// Variants 2 (8 GiB) and 5 (32 GiB) fit the i7-9700; the others do not.
std::vector<ModelEvnConfig> Catalogue() {
  return {Model({L"Intel(R) Core"}, 4, L"0"),  // a group: means "intelr core"
          Model({L"ryzen"}, 4, L"1"),
          Model({L"i7-9\\d{3}"}, 8, L"2"),
          Model({L"xeon"}, 64, L"3"),
          Model({}, 1, L"4"),
          Model({L"intel\\(r\\) core"}, 32, L"5")};
}

TEST(FitTest, MostDemandingFittingVariantDecidesMemory) {
  const FitResult r = Fit(Catalogue(), Desktop(16));
  EXPECT_EQ(r.code, check::CHECK_MEMORY_SHORT);
  EXPECT_EQ(r.codeName, "CHECK_MEMORY_SHORT");
  EXPECT_EQ(r.fitting, (std::vector<int>{2, 5}));
  EXPECT_EQ(r.memoryNeed, 32ull << 30);
  ASSERT_EQ(r.log.size(), 1u);
  EXPECT_EQ(r.log[0], "[CWebInstWnd::CheckSystemEnvCfgInfo] GetMemorySize FAIL");
  EXPECT_EQ(r.cpus, std::vector<std::wstring>{L"intel(r) core(tm) i7-9700 cpu @ 3.00ghz"});
  // The configuration of the first fitting variant, for channel 1110 (no channel in the name).
  EXPECT_EQ(r.configUrl, "http://h/config/2?a=28&u=1110&v=1.0.0.5&t=0");
}

TEST(FitTest, EnoughMemoryGivesOkAndTheChannelComesFromTheFileName) {
  MachineProfile p = Desktop(32);  // exactly the largest need passes
  p.exeName = L"QIRASetup_b12348.exe";
  const FitResult r = Fit(Catalogue(), p);
  EXPECT_EQ(r.code, check::CHECK_OK);
  EXPECT_TRUE(r.log.empty());
  EXPECT_EQ(r.channel, 1234);
  EXPECT_EQ(r.configUrl, "http://h/config/2?a=28&u=1234&v=1.0.0.5&t=0");

  p.exeName = L"QIRASetup_b12349.exe";  // wrong check character
  EXPECT_EQ(Fit(Catalogue(), p).channel, 1110);
}

TEST(FitTest, NoFittingVariantIsCodeFour) {
  MachineProfile p = Desktop(16);
  p.cpus = {L"AMD EPYC 7763 64-Core Processor"};
  const FitResult r = Fit(Catalogue(), p);
  EXPECT_EQ(r.code, check::CHECK_NO_MODEL);
  EXPECT_TRUE(r.fitting.empty());
  EXPECT_EQ(r.memoryNeed, 0u);
  EXPECT_TRUE(r.configUrl.empty());
  ASSERT_EQ(r.log.size(), 1u);
  EXPECT_EQ(r.log[0], "[CWebInstWnd::CheckSystemEnvCfgInfo] GetRequestModelEvnIdx FAIL");

  // A name with the symbols, as some adapters report them, is matched as "(r)" and "(tm)".
  p.cpus = {L"Intel\u00AE Core\u2122 i5-12400"};
  EXPECT_EQ(Fit(Catalogue(), p).fitting, std::vector<int>{5});
}

}  // namespace
}  // namespace catalog
