/*
 * Checks how server answers become typed results, raw bytes or errors, from the parsing of link
 * headers up to whole calls. The link header tests work on plain values; the others register
 * answers in a FakeHttpServer by method and path, point a client at it through ClientFor and then
 * call. An answer has to be registered before the call that needs it. Where the order or number of
 * requests matters, the tests also read the server's record of what it received.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "api/api_client.h"
#include "api/link_header.h"
#include "api/operation.h"
#include "api/raw_answer.h"
#include "api/status.h"
#include "fakes/fake_http_server.h"

namespace vn::api {
namespace {

using ::testing::HasSubstr;
using vn::testing::FakeHttpServer;
using vn::testing::FakeResponse;

// A minimal record to instantiate Call with. Its from_json has to stay in the same namespace as
// the type, because the JSON library finds it by argument-dependent lookup.
struct Item {
  std::string name;
};
// An absent name reads as an empty string, while a name of another type than string makes value()
// throw.
void from_json(const nlohmann::json& j, Item& item) { item.name = j.value("name", ""); }

// The server's address fills both the first and the last slot, so the paths resolve against the
// same fake server whichever of the two a call uses. The default header is set here so that a test
// can check that it reaches the server.
APIClient ClientFor(const FakeHttpServer& server) {
  rest::ClientOptions options;
  options.default_header = rest::Header{{"Authorization", {"Basic abc"}}};
  return APIClient({server.url(), "", server.url()}, std::make_shared<rest::Client>(options));
}

TEST(LinkHeaderTest, ParsesSeveralLinksAndParameterForms) {
  // One header value holds three links. The comma inside the quoted title must not start a new
  // link, and rel=last shows that a parameter value may come without quotes.
  auto links = ParseLinkHeader(
      R"(<https://h/ui/topics?page=2>; rel="next", <https://h/ui/topics?page=7&x=1>;rel=last;)"
      R"( title="a, \"b\"", <https://h/x>; REL="prev first"; rel=ignored)");
  // A wrong count has to end the test here, since the lines below index the vector.
  ASSERT_EQ(links.size(), 3u);
  EXPECT_EQ(links[0].uri, "https://h/ui/topics?page=2");
  EXPECT_THAT(links[0].rels, ::testing::ElementsAre("next"));
  EXPECT_THAT(links[1].rels, ::testing::ElementsAre("last"));
  EXPECT_EQ(links[1].params.at("title"), "a, \"b\"");
  // The parameter name matches in any case, its value splits at the space into two relations, and
  // the second rel of the same link is ignored.
  EXPECT_THAT(links[2].rels, ::testing::ElementsAre("prev", "first"));
}

TEST(LinkHeaderTest, TotalPages) {
  struct Case {
    std::vector<std::string> links;
    long long pages;
  };
  // The count comes from the page parameter of the link whose relations include "last". With next
  // at page=2 and "prev last" at page=9 the result is 9, and per_page=5 is not mistaken for
  // page=3. No header, no last link, or a last link with a missing or empty page gives 1, but
  // page=x gives 0.
  for (const Case& c : {
           Case{{}, 1},
           Case{{R"(<http://h/t?page=7>; rel="last")"}, 7},
           Case{{R"(<http://h/t?page=2>; rel="next")",
                 R"(<http://h/t?per_page=5&page=3>; rel="last")"},
                3},
           Case{{R"(<http://h/t?page=2>; rel="next", <http://h/t?page=9>; rel="prev last")"}, 9},
           Case{{R"(<http://h/t?page=x>; rel="last")"}, 0},
           Case{{R"(<http://h/t?page=>; rel="last")"}, 1},
           Case{{R"(<http://h/t>; rel="last")"}, 1},
           Case{{R"(<http://h/t?page=4>; rel="next")"}, 1},
       }) {
    // Calling back() on an empty vector is undefined, so the case without links gets a trace text
    // of its own.
    SCOPED_TRACE(c.links.empty() ? "" : c.links.back());
    rest::Header header;
    if (!c.links.empty()) header["Link"] = c.links;
    EXPECT_EQ(TotalPages(header), c.pages);
  }
}

TEST(OperationTest, DecodesOrReturnsRawJsonAndReadsPages) {
  FakeHttpServer server;
  server.On("GET", "/items",
            FakeResponse{200,
                         R"([{"name":"a"}])",
                         "application/json",
                         {{"Link", R"(<http://x/items?page=4>; rel="last")"}}});
  APIClient api = ClientFor(server);
  auto decoded = Call<std::vector<Item>>(api, rest::GetRequest(api.Url("/items")), false, true);
  ASSERT_TRUE(decoded) << decoded.error().message;
  ASSERT_EQ(decoded->value.size(), 1u);
  EXPECT_EQ(decoded->value[0].name, "a");
  EXPECT_EQ(decoded->pages, 4);
  // Only the third argument differs from the call above: it turns the result from a decoded value
  // into the JSON text as received.
  auto raw = Call<std::vector<Item>>(api, rest::GetRequest(api.Url("/items")), true, true);
  ASSERT_TRUE(raw);
  EXPECT_EQ(raw->json, R"([{"name":"a"}])");
  EXPECT_TRUE(raw->value.empty());
  // The same answer names page 4 in its Link header, yet the raw form reports 1: the header counts
  // only for the decoded form.
  EXPECT_EQ(raw->pages, 1);
  EXPECT_EQ(server.requests()[0].Header("Authorization"), "Basic abc");
}

TEST(OperationTest, ServerMessagesBecomeRestErrors) {
  FakeHttpServer server;
  server.On("GET", "/missing", FakeResponse{404, R"({"message":"topic not found"})"});
  server.On("GET", "/bare", FakeResponse{404, R"({})"});
  server.On("GET", "/html", FakeResponse{502, "<html>bad gateway</html>", "text/html"});
  APIClient api = ClientFor(server);
  auto missing = Call<Item>(api, rest::GetRequest(api.Url("/missing")));
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().status_code, 404);
  EXPECT_EQ(missing.error().message,
            "Error response from server. Status code: 404. topic not found");
  // A refusal without a message is still a failure, never an empty success.
  auto bare = Call<Item>(api, rest::GetRequest(api.Url("/bare")));
  ASSERT_FALSE(bare);
  EXPECT_EQ(bare.error().status_code, 404);
  // The body is HTML and has no message member to take, so its text itself must show up in the
  // error.
  auto html = CallNoResult(api, rest::GetRequest(api.Url("/html")));
  ASSERT_FALSE(html);
  EXPECT_THAT(html.error().message, HasSubstr("bad gateway"));
}

TEST(StatusTest, FallsBackToStatusPathAndUsesCodeWhenEmpty) {
  FakeHttpServer server;
  server.On("GET", "/liveness", FakeResponse{404, "", "text/plain"});
  server.On("GET", "/status", FakeResponse{200, R"({})"});
  APIClient api = ClientFor(server);
  // The refused /liveness makes GetStatus ask /status. That answer has no status member, so the
  // HTTP code 200 stands in as the text "200".
  auto status = GetStatus(api);
  ASSERT_TRUE(status) << status.error().message;
  EXPECT_EQ(status->status, "200");
  ASSERT_EQ(server.requests().size(), 2u);
  EXPECT_EQ(server.requests()[1].path, "/status");

  FakeHttpServer live;
  live.On("GET", "/liveness", FakeResponse{200, R"({"status":"OK"})"});
  APIClient live_api = ClientFor(live);
  EXPECT_EQ(GetStatus(live_api)->status, "OK");
  // A liveness answer that succeeds settles the matter, with no second request.
  EXPECT_EQ(live.requests().size(), 1u);
}

TEST(RawAnswerTest, ContentTypeAndStatusRules) {
  FakeHttpServer server;
  // The length is given because the third byte is zero: built from the bare literal, the string
  // would end after two bytes.
  server.On("GET", "/cert",
            FakeResponse{200,
                         std::string("\x30\x82\x00", 3),
                         "application/octet-stream",
                         {{"Content-Disposition", "attachment"}}});
  server.On("GET", "/json", FakeResponse{200, R"({"a":1})"});
  server.On("GET", "/xml", FakeResponse{200, "<a/>", "application/xml"});
  server.On("GET", "/empty", FakeResponse{200, "", "application/json"});
  server.On("GET", "/gone", FakeResponse{404, R"({"message":"no such thing"})"});
  server.On("GET", "/bare", FakeResponse{500, "", "text/plain"});
  APIClient api = ClientFor(server);
  auto get = [&](std::string_view path) { return DoRequest(api, rest::GetRequest(api.Url(path))); };

  Result<RawAnswer> cert = get("/cert");
  ASSERT_TRUE(cert) << cert.error().message;
  EXPECT_FALSE(cert->json);
  EXPECT_EQ(cert->body, std::string("\x30\x82\x00", 3));
  EXPECT_EQ(rest::HeaderGet(cert->header, "Content-Disposition"), "attachment");

  Result<RawAnswer> json = get("/json");
  ASSERT_TRUE(json) << json.error().message;
  EXPECT_TRUE(json->json);
  EXPECT_EQ(json->body, R"({"a":1})");

  Result<RawAnswer> xml = get("/xml");
  // The status is 200, so it is the content type alone that makes this fail.
  ASSERT_FALSE(xml);
  EXPECT_EQ(xml.error().message, "Content Type application/xml is not supported.");

  Result<RawAnswer> empty = get("/empty");
  ASSERT_TRUE(empty) << empty.error().message;
  EXPECT_EQ(empty->body, "");

  // A refusal fails with the server's message, or with the status alone; the same without the
  // answer read.
  for (std::string_view path : {"/gone", "/bare"}) {
    SCOPED_TRACE(path);
    Result<RawAnswer> read = get(path);
    Status sent = DoRequestNoAnswer(api, rest::GetRequest(api.Url(path)));
    ASSERT_FALSE(read);
    ASSERT_FALSE(sent);
    EXPECT_EQ(read.error().message, sent.error().message);
    EXPECT_EQ(read.error().status_code, path == "/gone" ? 404 : 500);
    EXPECT_EQ(read.error().server_message, path == "/gone" ? "no such thing" : "");
  }
  // The same path failed above when its answer was read. Without reading, the content type does
  // not matter and the 200 is enough.
  EXPECT_TRUE(DoRequestNoAnswer(api, rest::GetRequest(api.Url("/xml"))));
}

}  // namespace
}  // namespace vn::api
