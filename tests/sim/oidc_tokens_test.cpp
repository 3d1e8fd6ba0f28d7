// Device-login tokens are checked with the provider that issued them; /cliConfig names it.
#include "vn-sim/oidc_tokens.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "sim/sim_fixture.h"

namespace vn::sim::testing {
namespace {

using nlohmann::json;

// The varnis-admin role is what makes these claims pass, since a viewer without it is turned away
// below. The same text serves as the provider's answer for the token "good" and as direct input to
// HasAdminRole.
constexpr char kAdmin[] =
    R"({"preferred_username":"demo","effectiveRoles":["viewer","varnis-admin"]})";

// A provider that knows a few tokens; counts how often it was asked.
struct FakeProvider {
  // Shared, because fetch() hands the checker a callable with its own copy of the pointer, and the
  // test still reads the same count through the provider. Atomic, because in the server test the
  // callable runs on a server thread.
  std::shared_ptr<std::atomic<int>> asked = std::make_shared<std::atomic<int>>(0);
  UserinfoFetch fetch() const {
    // Status 0 stands for a provider that gave no HTTP answer. A token not listed here, such as
    // "expired", falls through to 401.
    return [asked = asked](std::string_view token) -> std::pair<int, std::string> {
      ++*asked;
      if (token == "good") return {200, kAdmin};
      if (token == "viewer") return {200, R"({"effectiveRoles":["viewer","Admin"]})"};
      if (token == "down") return {0, ""};
      if (token == "broken") return {502, ""};
      return {401, R"({"error":"invalid_token"})"};
    };
  }
};

TEST(OidcTokensTest, VerdictsOfTheProvider) {
  FakeProvider provider;
  OidcTokenChecker checker("http://127.0.0.1:1/", provider.fetch());
  // The trailing slash of the address is dropped.
  EXPECT_EQ(checker.issuer(), "http://127.0.0.1:1");
  struct Case {
    const char* token;
    TokenVerdict verdict;
  };
  for (const Case& c :
       {Case{"good", TokenVerdict::kValid}, Case{"viewer", TokenVerdict::kNotAdmin},
        Case{"expired", TokenVerdict::kInvalid}, Case{"down", TokenVerdict::kUnavailable},
        Case{"broken", TokenVerdict::kUnavailable}}) {
    EXPECT_EQ(checker.Check(c.token), c.verdict) << c.token;
  }
  EXPECT_EQ(checker.Check(""), TokenVerdict::kInvalid);
  // The five tokens of the table cost one question each. The empty token was refused without a
  // sixth.
  EXPECT_EQ(*provider.asked, 5);
}

TEST(OidcTokensTest, OnlyAcceptedTokensAreRememberedAndOnlyForAWhile) {
  FakeProvider provider;
  OidcTokenChecker checker("http://127.0.0.1:1", provider.fetch(), std::chrono::seconds(30));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(checker.Check("good"), TokenVerdict::kValid);
  EXPECT_EQ(*provider.asked, 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(checker.Check("expired"), TokenVerdict::kInvalid);
  // Refusals are asked again each time: one question for "good" plus three for "expired" makes 4.
  EXPECT_EQ(*provider.asked, 4);

  // This checker has its own memory but shares the counter. With a lifetime of zero both calls
  // reach the provider, so 4 becomes 6.
  OidcTokenChecker forgetful("http://127.0.0.1:1", provider.fetch(), std::chrono::seconds(0));
  forgetful.Check("good");
  forgetful.Check("good");
  EXPECT_EQ(*provider.asked, 6);
}

TEST(OidcTokensTest, AdminRolesMatchExactly) {
  EXPECT_TRUE(HasAdminRole(kAdmin));
  EXPECT_TRUE(HasAdminRole(R"({"effectiveRoles":["admin"]})"));
  // In order: wrong case, a string instead of a list, another key, entries that are not strings,
  // text that does not parse, and a list instead of an object. Each must give false rather than
  // throw.
  for (const char* claims :
       {R"({"effectiveRoles":["Admin","VARNIS-ADMIN"]})", R"({"effectiveRoles":"admin"})",
        R"({"roles":["admin"]})", R"({"effectiveRoles":[1,null]})", "not json", "[]"}) {
    EXPECT_FALSE(HasAdminRole(claims)) << claims;
  }
}

// The admin API with a provider beside it: Basic credentials as before, the provider's tokens
// once it confirms them, and /cliConfig pointing device login at it.
TEST(OidcTokensTest, TheAdminApiAsksTheProvider) {
  FakeProvider provider;
  SimFixture sim([&](RouterOptions& options) {
    options.oidc_issuer = "http://127.0.0.1:1";
    options.oidc_client_id = "vn-cli";
    options.token_checker =
        std::make_shared<OidcTokenChecker>("http://127.0.0.1:1", provider.fetch());
  });
  EXPECT_EQ(sim.Get("/cliConfig").json(),
            json({{"base_url", "http://127.0.0.1:1"}, {"client_id", "vn-cli"}}));
  EXPECT_EQ(sim.Get("/admin/cluster").status, 200);
  struct Case {
    const char* token;
    int status;
  };
  // The status keeps the reasons apart: 401 for a token the provider refuses, 403 for a valid one
  // without an admin role, 503 when the provider can't be reached.
  for (const Case& c :
       {Case{"good", 200}, Case{"expired", 401}, Case{"viewer", 403}, Case{"down", 503}}) {
    Reply reply = sim.GetWithAuthorization("/admin/cluster", std::string("Bearer ") + c.token);
    EXPECT_EQ(reply.status, c.status) << c.token << ": " << reply.body;
  }
  // Basic credentials are never sent to the provider.
  int before = *provider.asked;
  EXPECT_EQ(sim.GetWithAuthorization("/admin/cluster", "Basic d3Jvbmc6d3Jvbmc=").status, 401);
  EXPECT_EQ(*provider.asked, before);
}

TEST(OidcTokensTest, WithoutAProviderThereIsNoDeviceLogin) {
  SimFixture sim;
  EXPECT_EQ(sim.Get("/cliConfig").json(), json({{"base_url", ""}, {"client_id", ""}}));
  // With no provider to ask, a token is refused with 401, not reported as an outage with 503.
  EXPECT_EQ(sim.GetWithAuthorization("/admin/cluster", "Bearer some-token").status, 401);
}

}  // namespace
}  // namespace vn::sim::testing
