/*
 * Checks how SCRAM credentials are encoded and tried against the admin API, and how the stored
 * authentication type decides which commands may run. The credential check runs against a local
 * server and the type check against a small config file; both are judged by their boolean result
 * and the exact error text.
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
  // Only the first colon separates user from password, so "se:cr:et" must survive whole. The colon
  // stays even when both parts are empty, and the UTF-8 bytes of the last case pass through
  // unchanged.
  for (const Case& c :
       {Case{"alice", "secret", "alice:secret"}, Case{"alice", "se:cr:et", "alice:se:cr:et"},
        Case{"alice", "", "alice:"}, Case{"", "", ":"},
        Case{"bob", "p\xc3\xa4ss word", "bob:p\xc3\xa4ss word"}}) {
    SCOPED_TRACE(c.pair);
    std::string stored = ScramAuthentication(c.user, c.password);
    EXPECT_EQ(Base64Decode(stored).value_or("<bad>"), c.pair);
  }
  // A literal result checks the encoding without depending on the project's own Base64Decode.
  EXPECT_EQ(ScramAuthentication("alice", "se:cret"), "YWxpY2U6c2U6Y3JldA==");
}

TEST(HasValidKafkaUserCredentialsTest, TellsRefusedCredentialsFromOtherFailures) {
  struct Case {
    int status;
    std::string body;
    bool accepted;
    std::string err;
  };
  // A 204 without a body is accepted like a 200. A 401 adds the hint about user name and password,
  // while a 500 says nothing about them, as the credentials may well be right.
  const std::vector<Case> cases = {
      {200, "{}", true, ""},
      {204, "", true, ""},
      {401, R"({"message":"bad credentials"})", false,
       "FAILED\nError response from server. Status code: 401. bad credentials\nAuthentication "
       "failed. Please check the SCRAM-SHA-512 username and password.\n\n"},
      {500, R"({"message":"boom"})", false,
       "FAILED\nVarnis API request failed:\nError response from server. Status code: 500. "
       "boom\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    FakeHttpServer server;
    server.On("GET", "/ui/authenticateKafkaUser", {c.status, c.body});
    // The credentials are a default header of the client, so the function under test gets them
    // with the request and takes none as arguments.
    auto api = ApiClientOn(server.url(), {{"Authorization", {"Basic YTpi"}}});
    CapturedUi captured;
    ui::Table table = captured.ui.Table({"", ""});
    // The table is filled but not printed here; whether it appears is up to the function under
    // test.
    table.Add({"Varnis API endpoint:", server.url()});
    EXPECT_EQ(HasValidKafkaUserCredentials(*api, table, captured.ui), c.accepted);
    EXPECT_EQ(captured.err.str(), c.err);
    // The table is printed before a failure only.
    EXPECT_EQ(captured.out.str().find("Varnis API endpoint:") != std::string::npos, !c.accepted);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].Header("Authorization"), "Basic YTpi");
  }
}

TEST(AuthTypeTest, DeviceOidcOnlyInItsOwnSpelling) {
  EXPECT_TRUE(IsDeviceOidcType("device-oidc"));
  // The comparison is exact: another case or a trailing space already makes it a different type.
  for (const char* other : {"", "Device-OIDC", "device-oidc ", "scram-sha-512"}) {
    EXPECT_FALSE(IsDeviceOidcType(other)) << other;
  }
  EXPECT_EQ(BearerAuthZHeader("abc"), (rest::Header{{"Authorization", {"Bearer abc"}}}));
}

// A result of true tells the command to stop. A store without a type lets it go on, but one whose
// type has the wrong kind stops it, because SCRAM cannot be ruled out.
TEST(CheckIfScramIsSupportedTest, StopsScramUsersAndUnreadableStores) {
  struct Case {
    const char* name;
    const char* file;
    bool stop;
    std::string err;
  };
  const std::vector<Case> cases = {
      {"scram", R"({"auth-type":"scram-sha-512"})", true,
       "FAILED\nThe kafka-users command cannot be used with SCRAM-SHA-512 authentication.\n\n"},
      {"oidc", R"({"auth-type":"device-oidc"})", false, ""},
      {"none", "{}", false, ""},
      {"wrong kind", R"({"auth-type":["x"]})", true,
       "FAILED\nThere was a problem with the plugin configuration:\nplugin config: invalid type "
       "of value for key 'auth-type', expected type string, but got []interface {}\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    config::testing::TempDir dir;
    config::testing::WriteText(dir.Path("config.json"), c.file);
    config::PluginConfig store(dir.Path("config.json"));
    CapturedUi captured;
    EXPECT_EQ(CheckIfScramIsSupported(store, captured.ui, "kafka-users"), c.stop);
    EXPECT_EQ(captured.err.str(), c.err);
  }
}

}  // namespace
}  // namespace vn::auth
