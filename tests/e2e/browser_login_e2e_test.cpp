// The device login as a user does it: the plug-in's BROWSER hook opens the login page in
// Debian's Chromium (headless, driven by playwright-core: tests/peers/oidc/chromium-login.mjs),
// which types the user code, signs in and consents on the real provider's own pages, while the
// plug-in polls for the tokens and stores them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "e2e/harness.h"
#include "e2e/oidc_peer.h"
#include "fakes/fake_http_server.h"

namespace vn::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using Json = nlohmann::json;

class BrowserLoginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!OidcPeer::CanRun(why)) GTEST_SKIP() << "OIDC provider tests skipped: " << why;
    env_ = {{"KUBECONFIG", home_.dir() + "/no-such-kubeconfig"},
            {"BROWSER", OidcPeer::Dir() + "/chromium-login.mjs"},
            {"VN_TEST_LOGIN", "vn-admin"},
            {"VN_TEST_BROWSER_LOG", home_.dir() + "/browser.log"},
            {"VN_TEST_BROWSER_ENDS_PARENT", "1"}};
    // Chromium first: where it cannot start, the test fails here, with what it said.
    RunResult check = home_.RunProgram({"timeout", "90", env_["BROWSER"], "--check"}, "", env_);
    ASSERT_EQ(check.exit_status, 0) << "Chromium did not start:\n" << check.err;

    peer_ =
        std::make_unique<OidcPeer>(std::map<std::string, std::string>{{"VN_OIDC_INTERVAL", "1"}});
    ASSERT_EQ(peer_->failure(), "");
    ServeAdminApiFor(*peer_, admin_);
  }
  std::string BrowserLog() const { return home_.ReadFile("browser.log"); }

  PluginHome home_;
  std::unique_ptr<OidcPeer> peer_;
  FakeHttpServer admin_;
  std::map<std::string, std::string> env_;
};

TEST_F(BrowserLoginTest, ChromiumTypesTheCodeSignsInAndConsentsWhileThePluginPolls) {
  // A browser that stops half way ends the plug-in; the time-out is a last resort.
  RunResult init = home_.RunProgram({"timeout", "120", home_.bin_dir() + "/kubectl-vn", "init",
                                     "--auth-type", "device-oidc", "--api-url", admin_.url()},
                                    "n\ny\n", env_);
  ASSERT_EQ(init.exit_status, 0) << init.err << BrowserLog();
  EXPECT_EQ(init.err, "") << BrowserLog();
  EXPECT_THAT(init.out, HasSubstr("Open login page in the browser (y/n)?> y\nLogin successful\n"));
  EXPECT_THAT(init.out, HasSubstr("Varnis API status:     OK   \n"));

  // The pages Chromium went through: the code typed into the provider's own form (the page was
  // opened without it), the sign-in, the consent, the success page.
  std::string pages = BrowserLog();
  EXPECT_THAT(pages, HasSubstr("/device"));
  EXPECT_THAT(pages, Not(HasSubstr("user_code=")));
  EXPECT_THAT(pages, HasSubstr("/interaction/"));
  EXPECT_THAT(pages, ::testing::EndsWith("approved\n"));
  EXPECT_EQ(peer_->Grants("urn:ietf:params:oauth:grant-type:device_code"), 1);

  Json stored = Json::parse(home_.ReadFile("plugins/varnis/config.json"));
  EXPECT_EQ(stored["auth-type"], "device-oidc");
  EXPECT_EQ(stored["token-url"], peer_->issuer() + "/token");
  EXPECT_FALSE(stored["access-token"].get<std::string>().empty());
  EXPECT_FALSE(stored["refresh-token"].get<std::string>().empty());
  // The stored login works for the next command.
  RunResult cluster = home_.Run({"cluster"}, "", env_);
  EXPECT_EQ(cluster.err, "");
  EXPECT_EQ(admin_.requests().back().Header("Authorization"),
            "Bearer " + stored["access-token"].get<std::string>());
}

}  // namespace
}  // namespace vn::testing
