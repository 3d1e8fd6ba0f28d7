/*
 * Checks that a wrapped time point is written to JSON as whole seconds since the epoch and read
 * back from an integer.
 */
#include "rest/unix_time.h"

#include <gtest/gtest.h>

namespace vn::rest {
namespace {

struct Token {
  UnixTime expiry;
};
void from_json(const nlohmann::json& json, Token& token) { json.at("expiry").get_to(token.expiry); }

TEST(UnixTimeTest, WholeSecondsSinceTheEpoch) {
  // The extra 900 ms are cut off, not rounded up to 1714551331.
  UnixTime time{std::chrono::system_clock::time_point(std::chrono::milliseconds(1714551330900))};
  EXPECT_EQ(nlohmann::json(time).dump(), "1714551330");
  nlohmann::ordered_json object = {{"expiry", time}};
  EXPECT_EQ(object.dump(), R"({"expiry":1714551330})");

  Token token = nlohmann::json::parse(R"({"expiry":1714551330})").get<Token>();
  EXPECT_EQ(token.expiry.time.time_since_epoch(), std::chrono::seconds(1714551330));

  // Text, a fraction and null are all refused with a type error instead of being converted.
  for (const char* bad :
       {R"({"expiry":"1714551330"})", R"({"expiry":1.5})", R"({"expiry":null})"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(nlohmann::json::parse(bad).get<Token>(), nlohmann::json::type_error);
  }
}

}  // namespace
}  // namespace vn::rest
