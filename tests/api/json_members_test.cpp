/*
 * Pins which JSON values ReadMember accepts for a field and the exact text of its refusals.
 * ReadError turns each attempt into a string, so a case is one comparison and "" means the value
 * fitted.
 */
#include "api/models/json_members.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

namespace vn::api {
namespace {

using Json = nlohmann::json;

// The text of the failure reading member "n" of `record` into T, or "" when it fits.
template <typename T>
std::string ReadError(const std::string& record) {
  // The value read is thrown away; callers of this helper look only at the message.
  T out{};
  try {
    ReadMember(Json::parse(record), "n", out);
    return "";
  } catch (const Json::exception& e) {
    return e.what();
  }
}

TEST(ReadMemberTest, IntegersMustFitTheirField) {
  const std::string range64 =
      " is not a whole number from -9223372036854775808 to "
      "9223372036854775807";
  EXPECT_EQ(ReadError<long long>(R"({"n": 9223372036854775807})"), "");
  EXPECT_EQ(ReadError<long long>(R"({"n": -9223372036854775808})"), "");
  // A number written with a fraction part is accepted as long as its value is whole, unlike 2.5
  // below.
  EXPECT_EQ(ReadError<long long>(R"({"n": 4.0})"), "");
  // One more than the largest signed 64-bit value, so it must be refused rather than wrap to a
  // negative number.
  EXPECT_EQ(ReadError<long long>(R"({"n": 9223372036854775808})"),
            "[json.exception.out_of_range.406] member \"n\": 9223372036854775808" + range64);
  EXPECT_EQ(ReadError<long long>(R"({"n": 9.3e18})"),
            "[json.exception.out_of_range.406] member \"n\": 9.3e+18" + range64);
  EXPECT_EQ(ReadError<int>(R"({"n": 2147483648})"),
            "[json.exception.out_of_range.406] member \"n\": 2147483648 is not a whole number "
            "from -2147483648 to 2147483647");
  // A bad element is reported under the member's name, with the element's own value and not its
  // position.
  EXPECT_EQ(ReadError<std::vector<long long>>(R"({"n": [1, 2.5]})"),
            "[json.exception.out_of_range.406] member \"n\": 2.5" + range64);
  using Counts = std::map<std::string, long long>;
  EXPECT_EQ(ReadError<Counts>(R"({"n": {"a": 1e300}})"),
            "[json.exception.out_of_range.406] member \"n\": 1e+300" + range64);
  // A wrong type is a different error from a number out of range, and its message does not name
  // the member.
  EXPECT_EQ(ReadError<long long>(R"({"n": "3"})"),
            "[json.exception.type_error.302] type must be number, but is string");

  std::vector<long long> replicas;
  ReadMember(Json::parse(R"({"n": [0, 1, 2]})"), "n", replicas);
  EXPECT_EQ(replicas, (std::vector<long long>{0, 1, 2}));
}

}  // namespace
}  // namespace vn::api
