/*
 * Covers decoding of Kafka user records, singly and in lists, and the curl command line that
 * describes a request. The two tests are independent and send nothing.
 */
#include <gtest/gtest.h>

#include <string>

#include "api/curl_line.h"
#include "api/models/kafka_user.h"

namespace vn::api {
namespace {

TEST(KafkaUserDecodeTest, RecordsAndRefusals) {
  // The extra member is ignored, null operations become an empty list and a null resource becomes
  // an absent one.
  Result<Kafkauser> user = DecodeKafkauser(
      R"({"name":"bob","authentication":"tls","username":"CN=bob","secret":"bob","extra":{},)"
      R"("authorization":{"type":"simple","acls":[{"host":"*","operation":"Read",)"
      R"("operations":null,"resource":{"name":"t","patternType":"prefix","type":"topic"}},)"
      R"({"host":"h","operations":["Write"],"resource":null}]}})");
  ASSERT_TRUE(user);
  Acl read{"*", "Read", {}, Resource{"t", "prefix", "topic"}};
  Acl write{"h", "", {"Write"}, std::nullopt};
  EXPECT_EQ(*user, (Kafkauser{"bob", "tls", {"simple", {read, write}}, "CN=bob", "bob"}));

  // In a list the authorization is a plain string, while a single user has an object there. A null
  // entry becomes an empty record instead of being dropped.
  Result<KafkauserList> list =
      DecodeKafkauserList(R"([{"name":"a","authentication":"tls","authorization":"simple"},null])");
  ASSERT_TRUE(list);
  EXPECT_EQ(*list, (KafkauserList{{"a", "tls", "simple"}, {}}));
  EXPECT_EQ(DecodeKafkauserList("null"), KafkauserList{});

  // Besides wrong types, a second value after the first is refused, as "{} {}" shows.
  for (const char* bad : {"", "{", "[]", R"({"name":7})", R"({"authorization":{"acls":{}}})",
                          R"({"authorization":{"acls":[{"resource":"t"}]}})", "{} {}"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(DecodeKafkauser(bad));
  }
  for (const char* bad : {"", "{}", "[1]", R"([{"authorization":{}}])", "[] []"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(DecodeKafkauserList(bad));
  }
  Result<Kafkauser> wrong = DecodeKafkauser(R"({"name":7})");
  ASSERT_FALSE(wrong);
  EXPECT_EQ(wrong.error().message, "type must be string, but is number");
}

TEST(CurlLineTest, MethodHeadersUrlAndQuotedBody) {
  EXPECT_EQ(CurlLine("GET", {{"Accept", "application/json"}}, "https://h/p"),
            "curl -k -H \"Accept:application/json\" https://h/p");
  // Methods other than GET are named with -X. Inside the single-quoted body, the quote in o'brien
  // becomes '\'', which closes the quoting, adds a literal quote and opens it again, so a shell
  // passes the body on unchanged.
  EXPECT_EQ(CurlLine("PATCH", {{"Authorization", kAuthorizationPlaceholder}}, "https://h/p",
                     R"({"name":"o'brien"})"),
            "curl -k -X PATCH -H \"Authorization:Bearer <api key>\" https://h/p --data "
            R"('{"name":"o'\''brien"}')");
  // The line is logged: a password in the address is not shown.
  EXPECT_EQ(CurlLine("GET", {}, "https://user:s3cret@h/p"), "curl -k https://user:xxxxx@h/p");
}

}  // namespace
}  // namespace vn::api
