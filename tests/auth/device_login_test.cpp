/*
 * Runs the whole device login, GetOidcInfoAndAuthenticate, against two local HTTP servers: one
 * plays the admin API that names the provider, the other plays the provider itself. The fixture's
 * handlers read its members when a request arrives, so a test picks a scenario by changing a
 * member and calling Login again. The certificate probe, the browser and the clock are replaced
 * through seams_, which record addresses in probed_ and opened_ and make waiting free. Tests then
 * compare the returned status, the record in config_, the printed text and the requests the
 * provider received.
 */
#include "auth/device_login.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "auth_test_util.h"
#include "fakes/fake_http_server.h"

namespace vn::auth {
namespace {

using testing::ApiClientOn;
using testing::CapturedUi;
using ::testing::HasSubstr;
using ::testing::Not;
using vn::testing::FakeHttpServer;
using vn::testing::FakeResponse;
using vn::testing::RecordedRequest;
using Json = nlohmann::json;

// An admin API that names a provider, and the provider itself (discovery, device authorization,
// token, userinfo), both on 127.0.0.1.
class DeviceLoginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The handler reads issuer_ when the request comes in, so it can be registered before issuer_
    // is assigned below.
    admin_.On("GET", "/cliConfig", [this](const RecordedRequest&) {
      return FakeResponse{200, Json{{"base_url", issuer_}, {"client_id", "kubectl-vn"}}.dump()};
    });
    issuer_ = provider_.url();
    // An empty discovered_issuer_ makes the document name the address it was fetched from, which
    // is what a login needs. Setting it changes just the issuer; the endpoints keep pointing at
    // the fake provider.
    provider_.On("GET", "/.well-known/openid-configuration", [this](const RecordedRequest&) {
      return FakeResponse{
          200, Json{{"issuer", discovered_issuer_.empty() ? issuer_ : discovered_issuer_},
                    {"authorization_endpoint", issuer_ + "/auth"},
                    {"device_authorization_endpoint", issuer_ + "/device/auth"},
                    {"token_endpoint", issuer_ + "/token"},
                    {"userinfo_endpoint", issuer_ + "/me"}}
                   .dump()};
    });
    // The answer is serialised per request, so a test can erase a field of device_answer_ between
    // two logins.
    provider_.On("POST", "/device/auth", [this](const RecordedRequest&) {
      return FakeResponse{200, device_answer_.dump()};
    });
    // The first poll already succeeds here. Tests of a failing poll register another answer for
    // the same path.
    provider_.On("POST", "/token", FakeResponse{200, R"({"access_token":"at-1","token_type":
        "Bearer","refresh_token":"rt-1","expires_in":3600})"});
    provider_.On("GET", "/me", [this](const RecordedRequest&) { return userinfo_; });
    seams_.probe = [this](const std::string& address, long long) -> Result<bool> {
      probed_.push_back(address);
      return unknown_authority_;
    };
    // The address is recorded before the outcome is returned, so opened_ also holds attempts that
    // browser_ makes fail.
    seams_.open_browser = [this](const std::string& url) -> Status {
      opened_.push_back(url);
      return browser_;
    };
    // Time is real but sleeping does nothing, so the interval of 1 in device_answer_ costs no
    // waiting. The stored expiry therefore depends on the moment of the run.
    seams_.clock =
        PollClock{[] { return std::chrono::system_clock::now(); }, [](std::chrono::seconds) {}};
  }

  // Each call gets a new CapturedUi, so Out() shows the latest login alone. config_, probed_,
  // opened_ and the servers' request lists carry over, and a test that logs in twice has to reset
  // those it relies on.
  Status Login(const std::string& input) {
    auto api = ApiClientOn(admin_.url());
    captured_ = std::make_unique<CapturedUi>(input);
    return GetOidcInfoAndAuthenticate(*api, config_, 30, captured_->ui, seams_);
  }
  // Needs an earlier Login, since captured_ is null until then.
  std::string Out() const { return captured_->out.str(); }

  FakeHttpServer admin_;
  FakeHttpServer provider_;
  std::string issuer_;
  std::string discovered_issuer_;
  Json device_answer_ = {
      {"device_code", "dc"},
      {"user_code", "ABCD-EFGH"},
      {"verification_uri", "https://op.test/device"},
      {"verification_uri_complete", "https://op.test/device?user_code=ABCD-EFGH"},
      {"expires_in", 600},
      {"interval", 1}};
  // The default user holds an admin role; without one the login is refused after the token has
  // been fetched.
  FakeResponse userinfo_{200,
                         R"({"preferred_username":"alice","effectiveRoles":["varnis-admin"]})"};
  bool unknown_authority_ = false;
  // A default Status is a success, so the browser opens unless a test assigns a failure.
  Status browser_;
  std::vector<std::string> probed_;
  std::vector<std::string> opened_;
  LoginSeams seams_;
  config::Config config_;
  std::unique_ptr<CapturedUi> captured_;
};

TEST_F(DeviceLoginTest, LogsInThroughTheBrowserAndLeavesTheTokensInTheRecord) {
  ASSERT_TRUE(Login("y\n"));
  EXPECT_EQ(config_.DeviceClientID, "kubectl-vn");
  EXPECT_EQ(config_.TokenURL, issuer_ + "/token");
  EXPECT_EQ(config_.AccessToken, "at-1");
  EXPECT_EQ(config_.RefreshToken, "rt-1");
  // The expiry is either 20 characters long, as in 2030-06-01T12:00:00Z, or 25 with a numeric
  // offset such as +02:00 in place of the Z. The value itself varies with the real clock.
  EXPECT_EQ(config_.Expiry.size() == 20 || config_.Expiry.size() == 25, true) << config_.Expiry;
  EXPECT_EQ(probed_, std::vector<std::string>{issuer_});
  EXPECT_EQ(opened_, std::vector<std::string>{"https://op.test/device?user_code=ABCD-EFGH"});
  // The page carries the code: nothing about it is printed.
  EXPECT_EQ(Out(), "Open login page in the browser (y/n)?> y\n");

  // The order matters: the device code comes from the endpoint found by discovery, and userinfo
  // can be asked only with the token from the poll. The /cliConfig request is absent because it
  // goes to admin_.
  std::vector<std::string> lines;
  for (const RecordedRequest& r : provider_.requests()) lines.push_back(r.Line());
  EXPECT_THAT(lines, ::testing::ElementsAre("GET /.well-known/openid-configuration",
                                            "POST /device/auth", "POST /token", "GET /me"));
  EXPECT_EQ(provider_.requests()[1].body, "client_id=kubectl-vn&scope=openid+profile+email");
  EXPECT_EQ(provider_.requests()[3].Header("Authorization"), "Bearer at-1");
}

TEST_F(DeviceLoginTest, AdminRolesMatchExactly) {
  struct Case {
    std::string roles;
    bool admin;
  };
  // One matching role among several is enough. Case differences and longer names such as "admins"
  // do not match, and a bare string "admin" in place of a list grants nothing.
  for (const Case& c : {Case{R"(["varnis-admin"])", true}, Case{R"(["viewer","admin"])", true},
                        Case{R"(["Admin"])", false}, Case{R"(["VARNIS-ADMIN","admins"])", false},
                        Case{R"([])", false}, Case{R"("admin")", false}}) {
    SCOPED_TRACE(c.roles);
    userinfo_.body = R"({"preferred_username":"bob","effectiveRoles":)" + c.roles + "}";
    // An accepted case leaves at-1 in the record; without this reset the check for an empty
    // AccessToken in a later refused case would fail.
    config_ = {};
    Status login = Login("y\n");
    EXPECT_EQ(static_cast<bool>(login), c.admin);
    if (!c.admin) {
      EXPECT_EQ(login.error().message, "User bob does not have admin role.\n");
      // The token was already fetched, since userinfo needs it, yet a refused user leaves none in
      // the record.
      EXPECT_EQ(config_.AccessToken, "");
    }
  }
}

TEST_F(DeviceLoginTest, RefusingTheBrowserEndsTheLogin) {
  // "maybe" is rejected and the question is asked again; the upper-case "N" then counts as a
  // refusal.
  Status login = Login("maybe\nN\n");
  ASSERT_FALSE(login);
  EXPECT_EQ(login.error().message, "The device-oidc authentication requires browser-based login");
  EXPECT_EQ(Out(),
            "Open login page in the browser (y/n)?> maybe\nInvalid input, please enter 'y' or "
            "'n'\nOpen login page in the browser (y/n)?> N\n");
  EXPECT_TRUE(opened_.empty());
  // Discovery and device authorization have already run when the question is asked, so these two
  // requests are expected even after a refusal.
  EXPECT_EQ(provider_.requests().size(), 2u);  // no polling
}

TEST_F(DeviceLoginTest, ShowsTheAddressAndCodeWhenTheBrowserCannotHelp) {
  // A browser that fails to start does not end the login: the user gets the plain address and the
  // code to use on another device, and polling goes on.
  browser_ = Fail("cannot start xdg-open: No such file or directory");
  ASSERT_TRUE(Login("y\n"));
  EXPECT_THAT(Out(), HasSubstr("The browser could not be opened: cannot start xdg-open: No such "
                               "file or directory\nTo log in, open https://op.test/device on any "
                               "device and enter the code ABCD-EFGH\n"));

  // Now the browser works but the provider gives no address with the code in it. The plain address
  // is opened and the code has to be printed, because the page cannot fill it in. opened_ is
  // cleared as it still holds the failed attempt from above.
  browser_ = {};
  device_answer_.erase("verification_uri_complete");
  config_ = {};
  opened_.clear();
  ASSERT_TRUE(Login("y\n"));
  EXPECT_EQ(opened_, std::vector<std::string>{"https://op.test/device"});
  EXPECT_THAT(Out(),
              HasSubstr("Enter the code ABCD-EFGH on the login page https://op.test/device\n"));
}

TEST_F(DeviceLoginTest, AnUnknownAuthorityAsksWhatToDo) {
  unknown_authority_ = true;
  const std::string question =
      "The OIDC server's certificate is not signed by a known authority. Select one of the below "
      "options to proceed\n1. Continue with insecure connection\n2. Add new certificate or "
      "bundle to trusted store\n3. Terminate command\nEnter a number> ";

  // The first line answers the trust question, the second the browser question.
  ASSERT_TRUE(Login("1\ny\n"));
  EXPECT_TRUE(config_.SkipSslValidation);
  EXPECT_THAT(Out(), ::testing::StartsWith(question + "1\n"));

  // Without the reset, SkipSslValidation would still be true from the login above and the trust
  // question would not be asked at all.
  config_ = {};
  Status terminated = Login("3\n");
  ASSERT_FALSE(terminated);
  EXPECT_EQ(terminated.error().message, "Command terminated");
  EXPECT_FALSE(config_.SkipSslValidation);

  config_ = {};
  Status missing = Login("2\n/nonexistent/ca.pem\n");
  ASSERT_FALSE(missing);
  // The path is already in the record although reading the file failed, so a caller must not take
  // a filled OidcServerCaCert as a sign of success.
  EXPECT_EQ(config_.OidcServerCaCert, "/nonexistent/ca.pem");
  EXPECT_THAT(missing.error().message,
              ::testing::StartsWith("An error occured while initializing http client.\nError: An "
                                    "error occured while reading the CA cert file "));
}

TEST_F(DeviceLoginTest, NoProbeWhenTheUserDecidedTheTrustAlready) {
  // If the probe ran, this would bring up the trust question, so its absence shows that the probe
  // was skipped.
  unknown_authority_ = true;
  config_.SkipSslValidation = true;
  ASSERT_TRUE(Login("y\n"));
  EXPECT_TRUE(probed_.empty());
  EXPECT_THAT(Out(), Not(HasSubstr("known authority")));

  config_ = {};
  config_.OidcServerCaCert = "/nonexistent/ca.pem";
  // The login fails because the given file cannot be read; the empty probed_ below shows that no
  // probe was tried first.
  EXPECT_FALSE(Login("y\n"));
  EXPECT_TRUE(probed_.empty());

  config_ = {};
  // A probe that fails, as opposed to one that answers true or false, ends the login with its own
  // message and no added heading.
  seams_.probe = [](const std::string&, long long) -> Result<bool> {
    return Fail("Head \"https://op.test/\": Could not resolve host: op.test");
  };
  Status failed = Login("y\n");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message, "Head \"https://op.test/\": Could not resolve host: op.test");
}

// The blocks share one fixture, so their order matters. The first two undo their change to let the
// next login get further. The last three leave theirs in place, because each fails at an earlier
// step than the one before: userinfo, then polling, then /cliConfig.
TEST_F(DeviceLoginTest, ReportsEachStepsFailure) {
  {
    discovered_issuer_ = "https://elsewhere.test";
    Status login = Login("y\n");
    ASSERT_FALSE(login);
    EXPECT_EQ(login.error().message,
              "An error occured while initializing OIDC provider.\noidc: issuer did not match the "
              "issuer returned by provider, expected \"" +
                  issuer_ + "\" got \"https://elsewhere.test\"");
    discovered_issuer_.clear();
  }
  {
    provider_.On("POST", "/device/auth", FakeResponse{401, R"({"error":"invalid_client"})"});
    Status login = Login("y\n");
    ASSERT_FALSE(login);
    EXPECT_EQ(login.error().message,
              "An error occured in device authentication request.\noauth2: \"invalid_client\"");
    provider_.On("POST", "/device/auth", [this](const RecordedRequest&) {
      return FakeResponse{200, device_answer_.dump()};
    });
  }
  {
    // The body is plain text, so it is quoted as it is after the status line.
    userinfo_ = {401, "invalid token", "text/plain"};
    Status login = Login("y\n");
    ASSERT_FALSE(login);
    EXPECT_EQ(login.error().message,
              "An error occured while requesting for userinfo.\n401 Unauthorized: invalid token");
  }
  {
    provider_.On("POST", "/token", FakeResponse{400, R"({"error":"expired_token"})"});
    Status login = Login("y\n");
    ASSERT_FALSE(login);
    EXPECT_EQ(login.error().message,
              "An error occured while polling for token.\nError:oauth2: \"expired_token\"");
  }
  {
    admin_.On("GET", "/cliConfig", FakeResponse{500, R"({"message":"no OIDC here"})"});
    Status login = Login("y\n");
    ASSERT_FALSE(login);
    EXPECT_EQ(login.error().message,
              "An error occured while fetching OIDC server info.\nError: Error response from "
              "server. Status code: 500. no OIDC here");
  }
}

}  // namespace
}  // namespace vn::auth
