/*
 * Checks the user and password pair kept for SCRAM, the request that tests it, and the gate that
 * stops commands under SCRAM. The credential check goes through an API client to a fake HTTP
 * server, so a case sees both the failure text made from the answer and the header that was sent.
 * The gate takes its authentication type from a configuration file written afresh for each case.
 */
#include "auth/scram.h"

#include <gtest/gtest.h>

#include "auth/auth_type.h"
#include "auth/bearer.h"
#include "auth_test_util.h"
#include "config/temp_home.h"
#include "core/base64.h"
#include "fakes/fake_http_server.h"

namespace vn::auth {
namespace {

using testing::ApiClientOn;
using testing::CapturedUi;
using vn::testing::FakeHttpServer;

TEST(ScramAuthenticationTest, KeepsTheWholePassword) {
  struct Case {
    const char* user;
    const char* password;
    const char* pair;
  };
  for (const Case& c :
       {Case{"alice", "secret", "alice:secret"}, Case{"alice", "se:cr:et", "alice:se:cr:et"},
        Case{"alice", "", "alice:"}, Case{"", "", ":"},
        Case{"bob", "p\xc3\xa4ss word", "bob:p\xc3\xa4ss word"}}) {
    SCOPED_TRACE(c.pair);
    std::string stored = ScramAuthentication(c.user, c.password);
    // No pair in the table reads "<bad>", so a stored text that does not decode fails the
    // comparison.
    EXPECT_EQ(Base64Decode(stored).value_or("<bad>"), c.pair);
  }
  EXPECT_EQ(ScramAuthentication("alice", "se:cret"), "YWxpY2U6c2U6Y3JldA==");
}

TEST(CheckKafkaUserCredentialsTest, TellsRefusedCredentialsFromOtherFailures) {
  struct Case {
    int status;
    std::string body;
    std::string failure;  // empty: accepted
  };
  // The two failures differ in form: 401 ends with advice on the credentials and has no "Varnis
  // API request failed" line, while 500 has that line and no advice.
  const std::vector<Case> cases = {
      {200, "{}", ""},
      {204, "", ""},
      {401, R"({"message":"bad credentials"})",
       "Error response from server. Status code: 401. bad credentials\nAuthentication "
       "failed. Please check the SCRAM-SHA-512 username and password."},
      {500, R"({"message":"boom"})",
       "Varnis API request failed:\nError response from server. Status code: 500. boom"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    FakeHttpServer server;
    server.On("GET", "/ui/authenticateKafkaUser", {c.status, c.body});
    auto api = ApiClientOn(server.url(), {{"Authorization", {"Basic YTpi"}}});
    Status accepted = CheckKafkaUserCredentials(*api);
    // Success counts as the empty text, so this one comparison also fails when a case is accepted
    // or refused against expectation.
    EXPECT_EQ(accepted ? "" : accepted.error().message, c.failure);
    // A plain failure: the one place that prints failures shows its text as it is.
    if (!accepted) {
      EXPECT_EQ(accepted.error().status_code, 0);
    }
    // One request even after a 500 means the check does not retry; the assertion also guards the
    // index below.
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].Header("Authorization"), "Basic YTpi");
  }
}

TEST(AuthTypeTest, DeviceOidcOnlyInItsOwnSpelling) {
  EXPECT_TRUE(IsDeviceOidcType("device-oidc"));
  for (const char* other : {"", "Device-OIDC", "device-oidc ", "scram-sha-512"}) {
    EXPECT_FALSE(IsDeviceOidcType(other)) << other;
  }
  EXPECT_EQ(BearerAuthZHeader("abc"), (rest::Header{{"Authorization", {"Bearer abc"}}}));
}

TEST(CheckIfScramIsSupportedTest, StopsScramUsersAndUnreadableStores) {
  struct Case {
    const char* name;
    const char* file;
    std::string failure;  // empty: the command may run
  };
  // A store without the key lets the command run, but a value of the wrong kind is a failure and
  // is not taken for an absent one.
  const std::vector<Case> cases = {
      {"scram", R"({"auth-type":"scram-sha-512"})",
       "The kafka-users command cannot be used with SCRAM-SHA-512 authentication."},
      {"oidc", R"({"auth-type":"device-oidc"})", ""},
      {"none", "{}", ""},
      {"wrong kind", R"({"auth-type":["x"]})",
       "There was a problem with the plugin configuration:\nplugin config: invalid type "
       "of value for key 'auth-type', expected type string, but got []interface {}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    config::testing::TempDir dir;
    config::testing::WriteText(dir.Path("config.json"), c.file);
    config::PluginConfig store(dir.Path("config.json"));
    Status checked = CheckIfScramIsSupported(store, "kafka-users");
    EXPECT_EQ(checked ? "" : checked.error().message, c.failure);
  }
}

}  // namespace
}  // namespace vn::auth
