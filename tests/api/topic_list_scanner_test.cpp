/*
 * Tests the quick topic list scanner and how it hands over to the general JSON reader. Scan runs
 * the scanner on a text and returns the topics, or nothing when the scanner declines it.
 * DecodeTopicList is the entry point that falls back to the general reader, which accepts some of
 * the declined texts and words the errors for the others. The cases therefore separate what the
 * scanner takes from what it must leave alone.
 */
#include "api/topic_list_scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vn::api {
namespace {

// Runs the scanner twice, without a visitor and with one, and requires the same verdict from both.
// Topics visited before a failure are discarded, so a declined text yields no partial list.
std::optional<TopicList> Scan(std::string_view body) {
  TopicList topics;
  TopicVisitor visit = [&topics](TopicInfo&& topic) { topics.push_back(std::move(topic)); };
  bool checked = ScanTopicList(body, nullptr);
  bool decoded = ScanTopicList(body, &visit);
  EXPECT_EQ(checked, decoded);
  if (!decoded) return std::nullopt;
  return topics;
}

// The defaults are those of a record without members, so a case spells out only what its text
// sets.
TopicInfo Topic(std::string name, long long partitions = 0, long long replication = 0,
                std::string state = "", std::string message = "") {
  return {std::move(name), partitions, replication, {std::move(state), std::move(message)}};
}

TEST(ScanTopicListTest, ListsOfTheRecordsShape) {
  struct Case {
    std::string body;
    TopicList topics;
  };
  const Case cases[] = {
      {"[]", {}},
      {" null ", {}},
      {" [ null ] \n", {TopicInfo{}}},
      {R"([{"name":"a","partition_count":3,"replication_factor":2,)"
       R"("status":{"state":"Ready","message":"m","conditions":[{"x":[1,2,{"y":null}]},[]]}},)"
       R"({"config":{"a":true,"b":false,"c":{}},"n":-1.5e3,"m":[1e300,18446744073709551616],"name":"b"}])",
       {Topic("a", 3, 2, "Ready", "m"), Topic("b")}},
      // Escapes and text beyond ASCII.
      {R"([{"name":"caf\u00e9 \ud83d\ude00 \"q\" \\ \/ \b\f\n\r\t 日本"}])",
       {Topic("café \xf0\x9f\x98\x80 \"q\" \\ / \b\f\n\r\t 日本")}},
      // Whole numbers of every form that fit 64 bits.
      {R"([{"partition_count":3.0,"replication_factor":1e2},{"partition_count":-0},)"
       R"({"partition_count":9223372036854775807,"replication_factor":-9223372036854775808}])",
       {Topic("", 3, 100), Topic(""), Topic("", 9223372036854775807, -9223372036854775807 - 1)}},
      // Null members leave the record as it is; a later member of the same name counts.
      {R"([{"name":null,"status":null,"partition_count":null,"name":"x","na\u006de":"y"}])",
       {Topic("y")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    auto topics = Scan(c.body);
    ASSERT_TRUE(topics.has_value());
    EXPECT_EQ(*topics, c.topics);
  }
}

TEST(ScanTopicListTest, LeavesEveryOtherTextToTheGeneralReader) {
  for (std::string_view body : {"",
                                "[",
                                "[1]",
                                "{\"a\":1}",
                                "[[]]",
                                "[{\"name\":5}]",
                                "[{\"partition_count\":\"3\"}]",
                                "[{\"status\":[]}]",
                                "[{\"status\":{\"state\":{}}}]",
                                "[{\"name\":\"a\"},]",
                                "[{\"name\":\"a\"} {}]",
                                "[{\"name\":\"\x01\"}]",
                                "[{\"name\":\"\xC0\x80\"}]",
                                "[{\"name\":\"\xED\xA0\x80\"}]",
                                "[{\"name\":\"\\ud800\"}]",
                                "[{\"name\":\"\\x\"}]",
                                "[{\"partition_count\":01}]",
                                "[{\"partition_count\":1.}]",
                                "[{\"x\":tru}]",
                                "[{\"x\":[1,]}]",
                                "[{\"x\":{\"a\"}}]",
                                "[] x",
                                "\xEF\xBB\xBF[]"}) {
    SCOPED_TRACE(body);
    // Nothing is expected even where records came before the error, as in the list with a trailing
    // comma.
    EXPECT_EQ(Scan(body), std::nullopt);
  }
}

TEST(ScanTopicListTest, NumbersThatDoNotFitAreLeftToTheGeneralReaderWhichNamesThem) {
  const std::string range =
      " is not a whole number from -9223372036854775808 to "
      "9223372036854775807";
  struct Case {
    std::string body;
    std::string error;
  };
  // The message shows the number as parsed, not as typed: -7E-1 is reported as -0.7. The third
  // case is one above the largest signed 64-bit value.
  const Case cases[] = {
      {R"([{"partition_count":3.9}])", "member \"partition_count\": 3.9" + range},
      {R"([{"partition_count":-7E-1}])", "member \"partition_count\": -0.7" + range},
      {R"([{"partition_count":9223372036854775808}])",
       "member \"partition_count\": 9223372036854775808" + range},
      {R"([{"replication_factor":1e300}])", "member \"replication_factor\": 1e+300" + range},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    // The scanner only declines and gives no reason, so the same text goes through DecodeTopicList
    // next to obtain the message.
    EXPECT_EQ(Scan(c.body), std::nullopt);
    TopicList topics;
    auto decoded = DecodeTopicList(c.body, topics);
    ASSERT_FALSE(decoded);
    EXPECT_EQ(decoded.error().message, c.error);
  }
}

TEST(DecodeTopicListFallbackTest, TheGeneralReaderTakesWhatTheScannerLeaves) {
  // Shared by both calls on purpose: the first leaves a topic in it that the failed second call
  // must remove.
  TopicList topics;
  // A byte order mark, which only the general reader accepts.
  ASSERT_TRUE(DecodeTopicList("\xEF\xBB\xBF[{\"name\":\"a\"}]", topics));
  EXPECT_EQ(topics, TopicList{Topic("a")});
  // The first record is valid and only the second is wrong, so a reader that added records as it
  // went would leave "a" behind.
  auto wrong = DecodeTopicList(R"([{"name":"a"},{"name":5}])", topics);
  ASSERT_FALSE(wrong);
  EXPECT_EQ(wrong.error().message, "type must be string, but is number");
  EXPECT_TRUE(topics.empty());
}

}  // namespace
}  // namespace vn::api
