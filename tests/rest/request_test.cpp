#include "rest/request.h"

#include <gtest/gtest.h>

#include <regex>

#include "rest/url_query.h"

namespace vn::rest {
namespace {

struct Topic {
  std::string name;
  int partitions = 0;
};
// Found by argument-dependent lookup, so it has to stay in Topic's namespace for
// JsonBody(Topic{...}) to compile. ordered_json keeps the insertion order, whereas nlohmann::json
// sorts its keys.
void to_json(nlohmann::ordered_json& json, const Topic& topic) {
  json = nlohmann::ordered_json{{"name", topic.name}, {"partitions", topic.partitions}};
}

TEST(RequestTest, ConstructorsSetTheMethod) {
  EXPECT_EQ(NewRequest("http://h/").Build()->method, "GET");
  // An unset method stays empty on the request; GET is filled in only for the built result.
  EXPECT_EQ(NewRequest("http://h/").method(), "");
  EXPECT_EQ(GetRequest("http://h/").Build()->method, "GET");
  EXPECT_EQ(PostRequest("http://h/").Build()->method, "POST");
  EXPECT_EQ(PutRequest("http://h/").Build()->method, "PUT");
  EXPECT_EQ(DeleteRequest("http://h/").Build()->method, "DELETE");
  EXPECT_EQ(PatchRequest("http://h/").Build()->method, "PATCH");
  EXPECT_EQ(GetRequest("http://h/").Method("HEAD").Build()->method, "HEAD");
}

TEST(RequestTest, QueryIsMergedSortedAndEncoded) {
  struct Case {
    std::string url;
    std::vector<std::pair<std::string, std::string>> added;
    std::string expected;
  };
  // Adding a parameter rewrites the whole query: it is decoded, sorted by name and encoded again.
  // In the first case a=1 from the URL stays ahead of the added a=3, and b follows. In the third,
  // %20y comes back as +y and the bare w as w=. The é is two UTF-8 bytes, hence %C3%A9.
  const Case cases[] = {
      {"http://h/p?a=1", {{"b", "2"}, {"a", "3"}}, "http://h/p?a=1&a=3&b=2"},
      {"http://h/p",
       {{"z", "1"}, {"a", "x y"}, {"m", "&=/?é"}},
       "http://h/p?a=x+y&m=%26%3D%2F%3F%C3%A9&z=1"},
      {"http://h/p?x=%20y&w", {{"v", "1"}}, "http://h/p?v=1&w=&x=+y"},
      {"http://h/p?z=1#frag", {{"a", "1"}}, "http://h/p?a=1&z=1#frag"},
      {"http://h:8443/ui/topics",
       {{"page", "2"}, {"per_page", "1000"}},
       "http://h:8443/ui/topics?page=2&per_page=1000"},
      // Nothing added: the URL stays exactly as given.
      {"http://h/p?b=2&a=%7e", {}, "http://h/p?b=2&a=%7e"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    Request request = GetRequest(c.url);
    for (const auto& [name, value] : c.added) request.Query(name, value);
    auto built = request.Build();
    ASSERT_TRUE(built) << built.error().message;
    EXPECT_EQ(built->url, c.expected);
  }
}

TEST(RequestTest, UnparsableUrlFailsTheBuild) {
  // Query() still returns the request when the URL is bad; the parse error comes out of Build().
  auto built = GetRequest("http://h/\x01").Query("a", "1").Build();
  ASSERT_FALSE(built);
  EXPECT_EQ(built.error().message,
            "parse \"http://h/\x01\": net/url: invalid control character in URL");
  EXPECT_FALSE(GetRequest(":nothing").Query("a", "1").Build());
}

TEST(RequestTest, HeaderNamesAreCanonical) {
  struct Case {
    std::string_view in, out;
  };
  // Only a hyphen starts a new word, so x_y becomes X_y. A name with a character that is not
  // allowed in header names, such as a space, is returned unchanged. The list's type is deduced
  // from the first element, which is why that one spells out Case.
  for (const Case& c : {Case{"content-type", "Content-Type"},
                        {"ACCEPT", "Accept"},
                        {"x-auth-TOKEN", "X-Auth-Token"},
                        {"user-agent", "User-Agent"},
                        {"www-authenticate", "Www-Authenticate"},
                        {"a--b", "A--B"},
                        {"", ""},
                        {"with space", "with space"},
                        {"x_y", "X_y"},
                        {"1st-value", "1st-Value"}}) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(CanonicalHeaderKey(c.in), c.out);
  }
  Request request = GetRequest("http://h/");
  // Both calls canonicalise the name first, so x-trace and X-TRACE share one entry. Set replaces
  // the values under a name and Add appends to them.
  request.Add("x-trace", "1").Add("X-TRACE", "2").Set("accept", "a").Add("Accept", "b");
  EXPECT_EQ(request.header(), (Header{{"Accept", {"a", "b"}}, {"X-Trace", {"1", "2"}}}));
  request.Set("X-Trace", "only");
  EXPECT_EQ(request.Build()->header.at("X-Trace"), std::vector<std::string>{"only"});
}

TEST(RequestTest, CustomBodies) {
  EXPECT_FALSE(GetRequest("http://h/").Build()->body.has_value());
  // The literal is taken as a C string and ends at its first NUL. A body with NUL bytes must be
  // passed as a std::string built with a length, as in the next check.
  EXPECT_EQ(PostRequest("http://h/").Body("raw \x00 bytes").Build()->body, "raw ");
  EXPECT_EQ(PostRequest("http://h/").Body(std::string("a\0b", 3)).Build()->body,
            std::string("a\0b", 3));
  EXPECT_EQ(PostRequest("http://h/").JsonBody(nlohmann::json{{"b", 1}, {"a", "x"}}).Build()->body,
            R"({"a":"x","b":1})");
  EXPECT_EQ(PostRequest("http://h/").JsonBody(Topic{"orders", 3}).Build()->body,
            R"({"name":"orders","partitions":3})");

  // The byte 0xFF never occurs in valid UTF-8, so it cannot be serialised. The failure is reported
  // by Build() rather than thrown from JsonBody().
  auto bad = PostRequest("http://h/").JsonBody(nlohmann::json("\xff")).Build();
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().message, "Invalid JSON request: invalid UTF-8 byte at index 0: 0xFF");
}

TEST(RequestTest, FormFieldsMakeAnUrlEncodedBody) {
  // Form fields win over the explicit Content-Type and Body even though those are set later. Names
  // are sorted, while the two client_id values keep the order in which they were added.
  auto built = PostRequest("http://h/token")
                   .Field("grant_type", "refresh_token")
                   .Field("client_id", "a b")
                   .Field("client_id", "c")
                   .Set("Content-Type", "text/plain")
                   .Body("ignored")
                   .Build();
  ASSERT_TRUE(built);
  EXPECT_EQ(built->body, "client_id=a+b&client_id=c&grant_type=refresh_token");
  EXPECT_EQ(built->header.at("Content-Type"),
            std::vector<std::string>{"application/x-www-form-urlencoded"});
}

TEST(RequestTest, MultipartEscapesQuotesAndEndsWithTheClosingBoundary) {
  auto built = PostRequest("http://h/import")
                   .File("up\"load", "my \"schema\".avsc", "{\"type\":\"string\"}")
                   .File("up\"load", "two\\.json", "2", "application/json")
                   .Field("na\"me", "v1")
                   .Body("ignored")
                   .Build();
  ASSERT_TRUE(built);
  const std::string& type = built->header.at("Content-Type").at(0);
  std::smatch match;
  // The boundary differs between builds, so it is read back from the header. The match holds
  // iterators into `type`, which refers into `built`; both must stay alive until the text is
  // copied out.
  ASSERT_TRUE(
      std::regex_match(type, match, std::regex("multipart/form-data; boundary=([0-9a-f]{60})")))
      << type;
  std::string b = match[1];
  // Each part is a delimiter line, its headers, a blank line and the content followed by CRLF. The
  // final delimiter carries an extra "--". A file without a content type gets
  // application/octet-stream, and a plain field gets none.
  EXPECT_EQ(*built->body,
            "--" + b + "\r\n" +
                "Content-Disposition: form-data; name=\"up\\\"load\"; filename=\"my "
                "\\\"schema\\\".avsc\"\r\n"
                "Content-Type: application/octet-stream\r\n\r\n"
                "{\"type\":\"string\"}\r\n--" +
                b + "\r\n" +
                "Content-Disposition: form-data; name=\"up\\\"load\"; filename=\"two\\\\.json\"\r\n"
                "Content-Type: application/json\r\n\r\n"
                "2\r\n--" +
                b + "\r\n" +
                "Content-Disposition: form-data; name=\"na\\\"me\"\r\n\r\n"
                "v1\r\n--" +
                b + "--\r\n");
  EXPECT_EQ(EscapeQuotes(R"(a"b\c)"), R"(a\"b\\c)");
}

TEST(UrlQueryTest, EscapingHelpers) {
  EXPECT_EQ(QueryEscape("a b+c~d_e.f-g"), "a+b%2Bc~d_e.f-g");
  struct Case {
    std::string_view segment, escaped;
  };
  for (const Case& c : {Case{"my topic/1?x", "my%20topic%2F1%3Fx"},
                        {"a:b@c=d&e+f$", "a%3Ab%40c%3Dd%26e%2Bf%24"},
                        {".", "%2E"},
                        {"..", "%2E%2E"},
                        {"...", "..."},
                        {"a.b", "a.b"},
                        {"%2e", "%252e"},
                        {"#x;y", "%23x%3By"},
                        {"\xe6\x97\xa5", "%E6%97%A5"},
                        {"", ""}}) {
    SCOPED_TRACE(c.segment);
    EXPECT_EQ(PathEscape(c.segment), c.escaped);
  }
  EXPECT_EQ(QueryUnescape("a+b%2Fc").value_or("?"), "a b/c");
  EXPECT_EQ(QueryUnescape("bad%zz").error().message, "invalid URL escape \"%zz\"");
  EXPECT_EQ(ParseQuery("a=1&b&a=2&bad=%x&c=3;d=4&&"), (Values{{"a", {"1", "2"}}, {"b", {""}}}));
}

}  // namespace
}  // namespace vn::rest
