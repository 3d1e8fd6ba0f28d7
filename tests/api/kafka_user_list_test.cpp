#include "api/kafka_user_list.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace vn::api {
namespace {

struct Decoded {
  KafkauserList users;
  std::string error;  // empty when decoded
  bool operator==(const Decoded&) const = default;
  friend void PrintTo(const Decoded& d, std::ostream* os) {
    *os << d.users.size() << " users";
    for (const KafkauserListItem& u : d.users)
      *os << " [" << u.name << "|" << u.authentication << "|" << u.authorization << "]";
    *os << ", error \"" << d.error << "\"";
  }
};

// The tree decoding of the whole text.
Decoded Whole(std::string_view body) {
  Decoded decoded;
  if (body.empty()) return decoded;
  Result<KafkauserList> users = DecodeKafkauserList(body);
  if (users) {
    decoded.users = std::move(*users);
  } else {
    decoded.error = users.error().message;
  }
  return decoded;
}

// The answer read as it arrives, cut at `cuts`. On a failure the users handed on before it
// are not shown (the table is dropped), so they are not compared.
Decoded Streamed(std::string_view body, const std::vector<std::size_t>& cuts) {
  Decoded decoded;
  const KafkauserVisitor visit = [&](KafkauserListItem&& u) { decoded.users.push_back(u); };
  KafkauserListStream stream(visit, 1 << 30);
  std::size_t from = 0;
  for (std::size_t cut : cuts) {
    EXPECT_TRUE(stream.Feed(body.substr(from, cut - from)));
    from = cut;
  }
  EXPECT_TRUE(stream.Feed(body.substr(from)));
  Status status = stream.Finish();
  if (!status) decoded = {{}, status.error().message};
  return decoded;
}

// Cut anywhere once or twice, an answer reads as the tree decoding reads it whole: the same
// users (a member given twice has its last value, null included), or the same failure text.
TEST(KafkauserListStreamTest, PiecesReadAsTheTreeDecodingOfTheWholeAnswer) {
  const std::vector<std::string> bodies = {
      "",
      "[]",
      "null",
      " \n ",
      R"([{"name":"a","authentication":"tls","authorization":"simple","acls":[{"host":"*","n":-12}]},null,{}])",
      "[\n {\"name\": \"\\u65e5\\u672c\", \"authentication\": null},\n {\"name\": \"b\"}\n]\n",
      R"([{"name":"a","name":null},{"authorization":"x","authorization":"y"},{"name":null,"name":"c"}])",
      R"([{"name":"a"},{"name":5,"name":"b"}])",
      R"([{"name":"a"},{"name":5}])",
      R"([{"name":"a"},{"x":1.5},{"name":"c"}])",
      R"([{"name":"a"},{"x":1e999}])",
      R"([{"name":"a"},{"x":123456789012345678901234567890}])",
      "[{\"name\":\"a\"},\n  {\"name\":\"b\"]",
      R"([{"name":"a"}] x)",
      R"([{"name":"a"}]   )",
      R"([{"name":"a"},7])",
      R"({"name":"a"})",
      R"([{"name":"a"},)",
  };
  for (const std::string& body : bodies) {
    SCOPED_TRACE(body);
    Decoded whole = Whole(body);
    for (std::size_t i = 0; i <= body.size(); ++i) {
      ASSERT_EQ(Streamed(body, {i}), whole) << "cut at " << i;
      for (std::size_t j = i; j <= body.size(); j += 5) {
        ASSERT_EQ(Streamed(body, {i, j}), whole) << "cut at " << i << " and " << j;
      }
    }
  }
}

}  // namespace
}  // namespace vn::api
