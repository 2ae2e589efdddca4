#include "tools/devserver/dev_server.h"

#include <gtest/gtest.h>

#include "app/http_request.h"
#include "check/machine_check.h"
#include "common/base/digest.h"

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
  ASSERT_TRUE(check::RequestModelEvnConfig(state, check::RequirementsUrl(server.BaseUrl())));
  ASSERT_FALSE(state.vecModelEvn.empty());
  for (int i = 0; i < static_cast<int>(state.vecModelEvn.size()); ++i) {
    ASSERT_TRUE(check::RequestConfig(state, i, {28, 1110, "1.0.0.1"})) << i;
    std::vector<PackageFile> files = {state.stAppConfig.installer};
    if (state.stAppConfig.deps) files.insert(files.end(), state.stAppConfig.deps->begin(),
                                             state.stAppConfig.deps->end());
    for (const PackageFile& f : files) {
      const http::Response r = http::Get(f.url);
      EXPECT_EQ(r.status, 200) << f.url;
      EXPECT_EQ(r.body.size(), f.size) << f.url;
      EXPECT_EQ(VaroBase::DigestText(r.body), f.md5) << f.url;
    }
  }
  for (const char* page : {"/license.html", "/contact.html"})
    EXPECT_EQ(http::Get(server.BaseUrl() + page).status, 200) << page;
}

}  // namespace
}  // namespace devserver
