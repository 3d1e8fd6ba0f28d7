#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "api/topics_api.h"

namespace vn::api {
namespace {

struct Decoded {
  TopicList topics;
  std::string error;  // empty when decoded
  bool operator==(const Decoded&) const = default;
  friend void PrintTo(const Decoded& d, std::ostream* os) {
    *os << d.topics.size() << " topics";
    for (const TopicInfo& t : d.topics) *os << " [" << t.name << "]";
    *os << ", error \"" << d.error << "\"";
  }
};

// The answer read whole, as a page held in memory is.
Decoded Whole(std::string_view body) {
  Decoded decoded;
  Status status = DecodeTopicList(body, [&](TopicInfo&& t) { decoded.topics.push_back(t); });
  if (!status) decoded.error = status.error().message;
  return decoded;
}

// The answer read as it arrives, cut at `cuts`.
Decoded Streamed(std::string_view body, const std::vector<std::size_t>& cuts) {
  Decoded decoded;
  const TopicVisitor visit = [&](TopicInfo&& t) { decoded.topics.push_back(t); };
  TopicListStream stream(visit, 1 << 30);
  std::size_t from = 0;
  for (std::size_t cut : cuts) {
    EXPECT_TRUE(stream.Feed(body.substr(from, cut - from)));
    from = cut;
  }
  EXPECT_TRUE(stream.Feed(body.substr(from)));
  Status status = stream.Finish(200);
  if (!status) decoded.error = status.error().message;
  return decoded;
}

// Every answer, cut anywhere once or twice, reads as it does whole: the same records, or the
// same failure text (which names the line and column of a fault).
TEST(TopicListStreamTest, PiecesReadAsTheWholeAnswer) {
  const std::string long_name(5000, 'x');
  const std::vector<std::string> bodies = {
      R"([])",
      R"(  [ ]  )",
      R"([{"name":"a","partition_count":3,"replication_factor":2,"status":{"state":"Ready","message":"m"}},null,{"name":"b"}])",
      "[\n  {\n    \"name\": \"a\",\n    \"partition_count\": 1\n  },\n  {\n    \"name\": \"b\"\n  "
      "}\n]\n",
      R"([{"name":"\u65e5\u672c\ud83d\ude00","x":[1,{"y":null}],"status":{"message":"tab\there"}}])",
      "[{\"name\":\"" + long_name + "\"},{\"name\":\"é\"}]",
      R"({"name":"a"})",
      // Faults after some entries, on later lines, in every place a fast reader can stop.
      "[{\"name\":\"a\"},\n  {\"name\":5}]",
      "[{\"name\":\"a\"},\n\n   {\"name\":\"b\"]",
      "[{\"name\":\"a\"}\n  x]",
      "[{\"name\":\"a\"},\n ]",
      "[{\"name\":\"a\"},{\"name\":\"b\"}] trailing",
      "[{\"name\":\"a\"},{\"name\":\"b\"",
      "[{\"name\":\"a\"},{\"partition_count\":1.5}]",
      "[{\"name\":\"a\"},{\"partition_count\":1e300}]",
      "[{\"name\":\"a\"},{\"partition_count\":2.0}]",
      "[{\"name\":\"a\"},{\"name\":\"\\x\"}]",
      "[{\"name\":\"a\"},{\"name\":\"bad \xC3\x28 utf8\"}]",
      "[{\"name\":\"a\"},{\"name\":\"ctl \x01\"}]",
      "[{\"name\":\"a\"},7]",
      "[{\"name\":\"a\"},",
      "[",
      "[{},{}, x",
      "[{}\n,{\"name\":\"a\"},{},\n{} x]",
      "[{\"name\":\"a\",\"x\":{\"y\":[1,2}]}]",
      "[{\"name\":\"a\",\"partition_count\":12345678901234567890}]",
      "[{\"name\":\"a\"},null,nul]",
  };
  for (const std::string& body : bodies) {
    SCOPED_TRACE(body.substr(0, 80));
    Decoded whole = Whole(body);
    EXPECT_EQ(Streamed(body, {}), whole);
    std::size_t step = body.size() > 200 ? 97 : 1;
    for (std::size_t i = 0; i <= body.size(); i += step) {
      ASSERT_EQ(Streamed(body, {i}), whole) << "cut at " << i;
      for (std::size_t j = i; j <= body.size() && body.size() <= 200; j += 7) {
        ASSERT_EQ(Streamed(body, {i, j}), whole) << "cut at " << i << " and " << j;
      }
    }
  }
}

// A text that does not begin as a JSON array takes the road of an answer read whole.
TEST(TopicListStreamTest, OtherTextsAreReadWhole) {
  struct Case {
    std::string body;
    Decoded decoded;
  };
  const Case cases[] = {
      {"null", {}},
      {"", {{}, "empty response body"}},
      {"  \n ", {{}, "empty response body"}},
      {"- name: a\n", {{TopicInfo{.name = "a"}}, ""}},
      {std::string(1100, ' ') + "[]", {}},
      {R"({"name":"a"})", {{}, "type must be array, but is object"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(Streamed(c.body, {}), c.decoded);
    EXPECT_EQ(Streamed(c.body, {c.body.size() / 2}), c.decoded);
  }
}

TEST(TopicListStreamTest, AnAnswerBeyondTheLimitFails) {
  const TopicVisitor ignore = [](TopicInfo&&) {};
  TopicListStream stream(ignore, 10);
  EXPECT_TRUE(stream.Feed("[{\"name\""));
  Status over = stream.Feed(":\"a\"}]");
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error().message,
            "the answer is larger than the limit of 10 bytes (VN_MAX_ANSWER_BYTES sets it)");
}

}  // namespace
}  // namespace vn::api
