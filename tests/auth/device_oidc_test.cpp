/*
 * Checks how DeviceOidcApiClient turns a stored login into an admin API client, refreshing the
 * access token first when needed. The fixture writes a login to config.json in a temporary home,
 * ReadRecord loads it, and Build creates the client at the fixed time kNow and sends one request
 * through it. The Authorization header that reaches admin_ shows which token is in use, while the
 * requests to oidc_ and the file on disk show whether a refresh took place.
 */
#include "auth/device_oidc.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "api/operation.h"
#include "auth/token_expiry.h"
#include "auth_test_util.h"
#include "config/config_storage.h"
#include "config/temp_home.h"
#include "fakes/fake_http_server.h"

namespace vn::auth {
namespace {

using config::testing::Mode;
using config::testing::ReadText;
using config::testing::TempDir;
using config::testing::WriteText;
using testing::CapturedUi;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using vn::testing::FakeHttpServer;
using vn::testing::FakeResponse;
using Json = nlohmann::json;
using std::chrono::seconds;

// A fixed noon in UTC, passed to the client as its clock, so that expiry times can be compared
// exactly.
const auto kNow = std::chrono::system_clock::time_point(
    std::chrono::sys_days(std::chrono::year(2030) / 6 / 1) + std::chrono::hours(12));

// A negative delta gives a time that has already passed at kNow.
std::string ExpiryIn(seconds delta) {
  return FormatExpiry(std::chrono::floor<seconds>(kNow) + delta);
}

// A device-OIDC login stored in a plug-in home, a provider's token endpoint and an admin API.
class DeviceOidcApiClientTest : public ::testing::Test {
 protected:
  DeviceOidcApiClientTest()
      : env_({{"NIMBRA_CONFIG_HOME", dir_.Path()}, {"HOME", dir_.Path()}}),
        context_("varnis", env_) {}

  void SetUp() override {
    admin_.On("GET", "/admin/cluster", FakeResponse{200, "{}"});
    oidc_.On("POST", "/token", FakeResponse{200, R"({"access_token":"new-at","token_type":"Bearer",
        "refresh_token":"new-rt","expires_in":3600})"});
  }

  // The access token can be chosen so that a test can tell a second stored login from the first;
  // the refresh token stays old-rt.
  void StoreLogin(const std::string& expiry, const std::string& access_token = "old-at") {
    Json stored = {{"auth-type", "device-oidc"},
                   {"device-client-id", "kubectl-vn"},
                   {"token-url", oidc_.url() + "/token"},
                   {"access-token", access_token},
                   {"refresh-token", "old-rt"},
                   {"expiry", expiry},
                   {"endpoints", {{"api-url", admin_.url()}}}};
    WriteText(ConfigPath(), stored.dump(2));
  }
  std::string ConfigPath() const { return dir_.Path("plugins/varnis/config.json"); }
  Json Stored() const { return Json::parse(ReadText(ConfigPath())); }

  config::Config ReadRecord() {
    config::Config record;
    config::LoadFromPluginConfig(record, context_.PluginConfig());
    return record;
  }

  // Builds the client with the record and sends one admin API request with it.
  Result<std::unique_ptr<api::APIClient>> Build(const config::Config& record) {
    auto client = DeviceOidcApiClient(captured_.ui, 30, record, admin_.url(), "", admin_.url(),
                                      context_, [] { return kNow; });
    // A failed build sends nothing, so an empty admin_ request list proves that no client was
    // used.
    if (client) {
      EXPECT_TRUE(api::CallNoResult(**client, rest::GetRequest((*client)->Url("/admin/cluster"))));
    }
    return client;
  }
  std::string SentAuthorization() const {
    auto requests = admin_.requests();
    return requests.empty() ? "<none>" : requests.back().Header("Authorization");
  }

  // Declaration order is initialisation order: env_ takes its paths from dir_ and context_ is
  // built from env_, so these three must stay in this sequence.
  TempDir dir_;
  MapEnvironment env_;
  config::PluginContext context_;
  FakeHttpServer admin_;
  FakeHttpServer oidc_;
  CapturedUi captured_;
};

TEST_F(DeviceOidcApiClientTest, RefreshesATokenAboutToExpireAndStoresTheRotatedOne) {
  // The token is still valid for 5 seconds at kNow, but that is too little to start a command
  // with, so it is refreshed. The test below shows that 60 seconds are enough.
  StoreLogin(ExpiryIn(seconds(5)));
  ASSERT_TRUE(Build(ReadRecord()));
  EXPECT_EQ(SentAuthorization(), "Bearer new-at");
  ASSERT_EQ(oidc_.requests().size(), 1u);
  EXPECT_EQ(oidc_.requests()[0].body,
            "client_id=kubectl-vn&grant_type=refresh_token&refresh_token=old-rt");
  Json stored = Stored();
  EXPECT_EQ(stored["access-token"], "new-at");
  EXPECT_EQ(stored["refresh-token"], "new-rt");
  // The new expiry is counted from the injected clock: kNow plus the 3600 seconds in the answer.
  EXPECT_EQ(stored["expiry"], ExpiryIn(seconds(3600)));
  // Both the rewritten store and the lock file beside the refresh must be readable and writable by
  // their owner alone, since the store holds tokens.
  EXPECT_EQ(Mode(ConfigPath()), 0600u);
  EXPECT_EQ(Mode(TokenLockPath(ConfigPath())), 0600u);
  EXPECT_EQ(captured_.err.str(), "");
  // Only the bearer token: no other default header.
  EXPECT_FALSE(admin_.requests().back().HasHeader("User-Agent"));
}

TEST_F(DeviceOidcApiClientTest, KeepsAValidToken) {
  // The second value, in year 1, lies far in the past yet counts as "no expiry known", so it must
  // not trigger a refresh.
  for (const std::string& expiry : {ExpiryIn(seconds(60)), std::string("0001-01-01T00:00:00Z")}) {
    SCOPED_TRACE(expiry);
    StoreLogin(expiry);
    std::string before = ReadText(ConfigPath());
    ASSERT_TRUE(Build(ReadRecord()));
    EXPECT_EQ(SentAuthorization(), "Bearer old-at");
    EXPECT_TRUE(oidc_.requests().empty());
    // The file is compared as text, so even a rewrite with the same values in another layout would
    // fail here.
    EXPECT_EQ(ReadText(ConfigPath()), before);
  }
}

TEST_F(DeviceOidcApiClientTest, ReadsTheTokensAgainOnceItHoldsTheLock) {
  // The record was read before another command refreshed the login and stored a fresh token.
  StoreLogin(ExpiryIn(seconds(5)));
  config::Config record = ReadRecord();
  // record still holds old-at with 5 seconds left, while the file now has fresh-at with 3000.
  // Working from the record alone would refresh with a token another command may already have used
  // up.
  StoreLogin(ExpiryIn(seconds(3000)), "fresh-at");
  ASSERT_TRUE(Build(record));
  EXPECT_EQ(SentAuthorization(), "Bearer fresh-at");
  EXPECT_TRUE(oidc_.requests().empty());
}

TEST_F(DeviceOidcApiClientTest, ReportsWhyTheCommandCannotRun) {
  {
    // An expiry that cannot be parsed stops the build before the token endpoint is contacted; it
    // is not taken as expired.
    StoreLogin("tomorrow");
    auto client = Build(ReadRecord());
    ASSERT_FALSE(client);
    EXPECT_EQ(captured_.err.str(),
              "FAILED\nAn error occured while retrieving access token expiry\nparsing time "
              "\"tomorrow\" as RFC 3339: not of the form 2006-01-02T15:04:05Z07:00\n\n");
    EXPECT_TRUE(oidc_.requests().empty());
  }
  {
    // The stream collects across builds, so it is emptied before the next exact comparison.
    captured_.err.str("");
    oidc_.On(
        "POST", "/token",
        FakeResponse{
            400, R"({"error":"invalid_grant","error_description":"grant request is invalid"})"});
    StoreLogin(ExpiryIn(seconds(-100)));
    std::string before = ReadText(ConfigPath());
    auto client = Build(ReadRecord());
    ASSERT_FALSE(client);
    EXPECT_EQ(captured_.err.str(),
              "FAILED\nThe below error occured while verifying your authentication tokens\n"
              "oauth2: \"invalid_grant\" \"grant request is invalid\"\n\n"
              "Login again using 'kubectl vn init' command\n");
    // A refused refresh leaves the stored login as it was.
    EXPECT_EQ(ReadText(ConfigPath()), before);
  }
  {
    captured_.err.str("");
    // With 600 seconds left no refresh is due, so the failure comes from the CA file. Its path is
    // set in the record only, not in the store.
    StoreLogin(ExpiryIn(seconds(600)));
    config::Config record = ReadRecord();
    record.OidcServerCaCert = dir_.Path("missing.pem");
    auto client = Build(record);
    ASSERT_FALSE(client);
    EXPECT_THAT(captured_.err.str(),
                StartsWith("FAILED\nAn error occured while initializing API client\nAn error "
                           "occured while reading the CA cert file "));
  }
  // Covers the three blocks together: none of the failed builds reached the admin API.
  EXPECT_TRUE(admin_.requests().empty());
}

}  // namespace
}  // namespace vn::auth
