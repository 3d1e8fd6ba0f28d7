/*
 * Checks that a geo cluster connection record is read strictly and written back in a fixed form.
 * Both tests build their inputs from kSeven, the members of a complete description without the
 * surrounding braces. The first wraps it into accepted texts and compares the rewritten bytes, and
 * the second damages or extends it and expects a refusal.
 */
#include <gtest/gtest.h>

#include <string>

#include "api/models/geo_cluster.h"

namespace vn::api {
namespace {

// The braces are left off so that cases can append, cut or replace members. The order matters too,
// since the written record is compared with this text byte for byte.
constexpr char kSeven[] =
    R"("api_address":"https://d:9443","api_cert":"C","auth":"scram-sha-512",)"
    R"("scram_sha_512_username":"u","scram_sha_512_password":"p","tls_cert":"","tls_key":"")";

TEST(GeoClusterConnTest, DecodesTheSevenMembersAndWritesThemBack) {
  struct Case {
    std::string bytes;
    bool skip_written;
  };
  const Case cases[] = {
      {std::string("{") + kSeven + "}", false},
      // The string's switch is read but not kept; text after the first value is not read.
      {std::string("{") + kSeven + R"(,"skip_ssl_validation":true} trailing [)", false},
      {std::string(" \n{") + kSeven + R"(,"skip_ssl_validation":null})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    auto decoded = DecodeGeoClusterConn(c.bytes);
    ASSERT_TRUE(decoded) << decoded.error().message;
    EXPECT_EQ(decoded->connection.api_address, "https://d:9443");
    EXPECT_EQ(decoded->connection.scram_sha_512_password, "p");
    // This holds even for the input that says true: the switch has to be set in code.
    EXPECT_FALSE(decoded->skip_ssl_validation);
    // ordered_json keeps insertion order, so this also pins the order in which members are
    // written.
    EXPECT_EQ(nlohmann::ordered_json(*decoded).dump(), std::string("{") + kSeven + "}");
    // Once set, the switch is written after the seven members; while false it is left out.
    decoded->skip_ssl_validation = true;
    EXPECT_EQ(nlohmann::ordered_json(*decoded).dump(),
              std::string("{") + kSeven + R"(,"skip_ssl_validation":true})");
  }
}

TEST(GeoClusterConnTest, RefusesAnythingButTheWholeDescription) {
  const std::string seven = kSeven;
  // The edits rely on the layout of kSeven. Its first comma ends api_address, so cutting there
  // drops that member, and replacing the three characters "C" with 1 turns api_cert into a number.
  for (const std::string& bytes : {
           std::string(""),
           std::string("null"),
           std::string("[]"),
           std::string(R"("text")"),
           std::string("{") + seven,                           // cut short
           std::string("{") + seven + R"(,"extra":""})",       // a member too many
           "{" + seven.substr(seven.find(',') + 1) + "}",      // api_address missing
           std::string("{") + seven + R"(,"api_cert":null})",  // ends up null
           "{" + std::string(kSeven).replace(seven.find("\"C\""), 3, "1") + "}",  // not a text
           std::string("{") + seven + R"(,"skip_ssl_validation":"true"})",
           std::string("{") + seven + R"(,"API_ADDRESS":"x"})",
       }) {
    SCOPED_TRACE(bytes);
    EXPECT_FALSE(DecodeGeoClusterConn(bytes));
  }
}

}  // namespace
}  // namespace vn::api
