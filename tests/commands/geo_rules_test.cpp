/*
 * Checks three rules for the input of the geo commands: whether a REST API address is acceptable,
 * which connector a restart goes to, and which starting offsets are known.
 */
#include "commands/geo/geo_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vn::commands {
namespace {

TEST(GeoRulesTest, RestApiAddressMustBeAbsoluteHttpWithAHost) {
  struct Case {
    std::string address;
    bool valid;
  };
  // The scheme may be http or https in any case and must be followed by two slashes and a host.
  // User info, a numeric port and a bracketed IPv6 host are accepted.
  const Case cases[] = {
      {"https://paris.example:9443/api", true},
      {"HTTPS://host", true},
      {"HtTp://user:pw@10.0.0.1:80", true},
      {"http://[::1]:8443", true},
      {"ftp://host", false},
      {"/just/a/path", false},
      {"host:9443", false},
      {"https://", false},
      {"https:host", false},
      {"https:///path", false},
      {"https:/host", false},
      {"https://?q", false},
      {"https://ho st", false},
      {"https://host:port", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(IsValidRestApiUrl(c.address), c.valid);
  }
}

TEST(GeoRulesTest, RestartTargetsTheNamedConnectorSpelledExactly) {
  struct Case {
    std::string connector;
    std::optional<std::string> target;
  };
  // The target is the first argument, a dot and the connector; an empty connector means
  // MirrorSourceConnector. Other spellings and connectors give nullopt.
  const Case cases[] = {
      {"", "r1.MirrorSourceConnector"},
      {"MirrorSourceConnector", "r1.MirrorSourceConnector"},
      {"MirrorCheckpointConnector", "r1.MirrorCheckpointConnector"},
      {"mirrorsourceconnector", std::nullopt},
      {"MirrorHeartbeatConnector", std::nullopt},
      {" MirrorSourceConnector", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.connector);
    EXPECT_EQ(RestartTarget("r1", c.connector), c.target);
  }
}

TEST(GeoRulesTest, InitialOffsetIsEarliestOrLatestInAnyCase) {
  // Empty is accepted too; otherwise the whole text must match, so a trailing space fails.
  for (const char* from : {"", "earliest", "Latest", "LATEST", "eArLiEsT"}) {
    EXPECT_TRUE(IsKnownInitialOffset(from)) << from;
  }
  for (const char* from : {"newest", "latest ", "0", "earliest,latest"}) {
    EXPECT_FALSE(IsKnownInitialOffset(from)) << from;
  }
}

}  // namespace
}  // namespace vn::commands
