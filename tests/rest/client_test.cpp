#include "rest/client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "fakes/fake_http_server.h"
#include "rest/raw_http_server.h"

namespace vn::rest {
namespace {

using testing::RawHttpServer;
using vn::testing::FakeResponse;

// The fake server, with the client's kept-alive connections closed before it stops (otherwise it
// waits for them to time out).
struct FakeHttpServer : vn::testing::FakeHttpServer {
  ~FakeHttpServer() { CloseIdleConnections(); }
};
using Env = std::map<std::string, std::string>;

struct ErrorBody {
  std::string message;
};
void from_json(const nlohmann::json& json, ErrorBody& body) {
  body.message = json.value("message", "");
}

struct Topic {
  std::string name;
  int partitions = 0;
};
void from_json(const nlohmann::json& json, Topic& topic) {
  json.at("name").get_to(topic.name);
  json.at("partitions").get_to(topic.partitions);
}

// Requests to the fakes go straight to 127.0.0.1 whatever the machine's proxy settings are.
ClientOptions Direct(Header default_header = {}) {
  ClientOptions options;
  options.transport.proxy = "";
  options.default_header = std::move(default_header);
  return options;
}

TEST(ClientTest, RequestsAsSentOnTheWire) {
  RawHttpServer server;
  Client client(Direct({{"Authorization", {""}}, {"user-agent", {"Nimbra CLI varnis plugin 1"}}}));
  ASSERT_TRUE(client.Do(GetRequest(server.url() + "/ui/topics").Query("page", "2")).ok());
  ASSERT_TRUE(client
                  .Do(PostRequest(server.url() + "/admin/topics")
                          .Set("Accept", "application/xml")
                          .Set("Authorization", "Basic dTpw")
                          .Body(R"({"name":"t"})"))
                  .ok());
  ASSERT_TRUE(client.Do(PutRequest(server.url() + "/x")).ok());
  ASSERT_TRUE(client.Do(DeleteRequest(server.url() + "/admin/topics/t%201")).ok());
  ASSERT_TRUE(client.Do(PatchRequest(server.url() + "/p").JsonBody(nlohmann::json::array())).ok());
  CloseIdleConnections();

  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 5u);
  const std::string host = "Host: 127.0.0.1:" + std::to_string(server.port()) + "\r\n";
  EXPECT_EQ(requests[0], "GET /ui/topics?page=2 HTTP/1.1\r\n" + host +
                             "Accept-Encoding: gzip\r\n"
                             "Accept: application/json\r\n"
                             "Authorization:\r\n"
                             "Content-Type: application/json\r\n"
                             "User-Agent: Nimbra CLI varnis plugin 1\r\n\r\n");
  EXPECT_EQ(requests[1], "POST /admin/topics HTTP/1.1\r\n" + host +
                             "Accept-Encoding: gzip\r\n"
                             "Accept: application/xml\r\n"
                             "Authorization: Basic dTpw\r\n"
                             "Content-Type: application/json\r\n"
                             "User-Agent: Nimbra CLI varnis plugin 1\r\n"
                             "Content-Length: 12\r\n\r\n"
                             R"({"name":"t"})");
  EXPECT_TRUE(requests[2].starts_with("PUT /x HTTP/1.1\r\n"));
  EXPECT_NE(requests[2].find("\r\nContent-Length: 0\r\n"), std::string::npos);
  EXPECT_TRUE(requests[3].starts_with("DELETE /admin/topics/t%201 HTTP/1.1\r\n"));
  EXPECT_EQ(requests[3].find("Content-Length"), std::string::npos);
  EXPECT_TRUE(requests[4].starts_with("PATCH /p HTTP/1.1\r\n"));
  EXPECT_TRUE(requests[4].ends_with("\r\n\r\n[]"));
  for (const std::string& request : requests) EXPECT_EQ(request.find("Expect"), std::string::npos);
}

TEST(ClientTest, ClientDefaultAcceptLosesToTheRequestsOwn) {
  Client client(nullptr, {{"Accept", {"text/plain"}}, {"X-Empty", {"d"}}});
  auto plain = client.Prepare(GetRequest("http://h/"));
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->header.at("Accept"), std::vector<std::string>{"text/plain"});
  auto own = client.Prepare(GetRequest("http://h/").Set("accept", "a/b").Set("X-Empty", ""));
  EXPECT_EQ(own->header.at("Accept"), std::vector<std::string>{"a/b"});
  // An empty value does not count as set: the default is added.
  EXPECT_EQ(own->header.at("X-Empty"), (std::vector<std::string>{"", "d"}));
}

TEST(ClientTest, StatusAndBodyTable) {
  struct Case {
    std::string name;
    FakeResponse answer;
    bool with_error_value;
    std::string error;          // expected error text, empty for none
    std::string error_message;  // expected content of the error value
    std::string topic_name;     // expected decoded name
  };
  const Case cases[] = {
      {"json object", {200, R"({"name":"orders","partitions":3})"}, true, "", "", "orders"},
      {"json after spaces",
       {200, "  \n\t{\"name\":\"a\",\"partitions\":1}", "text/plain"},
       false,
       "",
       "",
       "a"},
      {"first json value only",
       {200, R"({"name":"b","partitions":1} trailing)"},
       false,
       "",
       "",
       "b"},
      {"yaml", {200, "name: orders\npartitions: 3\n", "application/yaml"}, false, "", "", "orders"},
      {"yaml with json content type", {200, "name: y\npartitions: 2\n"}, false, "", "", "y"},
      {"204 empty", {204, "", ""}, false, "", "", "untouched"},
      {"200 empty", {200, "", ""}, false, "empty response body", "", "untouched"},
      {"201 blank", {201, "  \n"}, false, "empty response body", "", "untouched"},
      {"bad json",
       {200, R"({"name":)"},
       false,
       "parse error at line 1, column 9: syntax error while parsing value - unexpected end of "
       "input; expected '[', '{', or a literal",
       "",
       "untouched"},
      {"number beyond a double",
       {200, R"({"name":"a","partitions":1e999})"},
       false,
       "number overflow parsing '1e999'",
       "",
       "untouched"},
      {"wrong shape",
       {200, R"({"name":1,"partitions":1})"},
       false,
       "type must be string, but is number",
       "",
       "untouched"},
      {"404 json with error value",
       {404, R"({"message":"Topic not found"})"},
       true,
       "",
       "Topic not found",
       "untouched"},
      {"404 json without error value",
       {404, R"({"message":"Topic not found"})"},
       false,
       R"(Error response from server. Status code: 404; message: {"message":"Topic not found"})",
       "",
       "untouched"},
      {"404 json without message", {404, R"({"other":1})"}, true, "", "", "untouched"},
      {"500 empty",
       {500, "", ""},
       true,
       "Error response from server. Status code: 500; message: ",
       "",
       "untouched"},
      {"502 text",
       {502, "Bad gateway\n", "text/plain"},
       true,
       "Error response from server. Status code: 502; message: Bad gateway\n",
       "",
       "untouched"},
      {"json that does not fit the error value",
       {400, "[1,2]"},
       true,
       "Error response from server. Status code: 400; message: [1,2]",
       "",
       "untouched"},
  };
  FakeHttpServer server;
  Client client(Direct());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.On("GET", "/t", c.answer);
    Topic topic{"untouched", 0};
    ErrorBody error_body;
    Outcome outcome = client.Do(GetRequest(server.url() + "/t"), Target::Into(topic),
                                c.with_error_value ? Target::Into(error_body) : Target());
    ASSERT_TRUE(outcome.response);
    EXPECT_EQ(outcome.status_code(), c.answer.status);
    EXPECT_EQ(outcome.error ? outcome.error->message : "", c.error);
    EXPECT_EQ(error_body.message, c.error_message);
    EXPECT_EQ(topic.name, c.topic_name);
    if (c.error.starts_with("Error response")) {
      EXPECT_EQ(outcome.error->status_code, c.answer.status);
      EXPECT_EQ(outcome.error->server_message, c.answer.body);
    }
  }
}

TEST(ClientTest, NoTargetReadsNothingAndBytesTakeTheRawBody) {
  FakeHttpServer server;
  server.On("GET", "/raw", FakeResponse{200, "not json at all", "application/octet-stream"});
  Client client(Direct());
  EXPECT_TRUE(client.Do(GetRequest(server.url() + "/raw")).ok());
  std::string bytes;
  Outcome outcome = client.Do(GetRequest(server.url() + "/raw"), Target::Bytes(bytes));
  EXPECT_TRUE(outcome.ok());
  EXPECT_EQ(bytes, "not json at all");
  EXPECT_EQ(HeaderGet(outcome.response->header, "content-type"), "application/octet-stream");
}

TEST(ClientTest, LargeCompressedAnswerArrivesWhole) {
  std::string big = "[";
  for (int i = 0; i < 100000; ++i) {
    if (i > 0) big += ',';
    big += R"({"name":"topic-)" + std::to_string(i) + R"(","partitions":3})";
  }
  big += "]";
  FakeHttpServer server;
  server.On("GET", "/ui/topics", FakeResponse{200, big});
  Client client(Direct());
  std::string bytes;
  Outcome raw = client.Do(GetRequest(server.url() + "/ui/topics"), Target::Bytes(bytes));
  ASSERT_TRUE(raw.ok()) << raw.error->message;
  EXPECT_EQ(bytes.size(), big.size());
  EXPECT_TRUE(bytes == big);
  // The body came compressed; its coding and length headers no longer describe what we hold.
  EXPECT_FALSE(raw.response->header.contains("Content-Encoding"));
  EXPECT_FALSE(raw.response->header.contains("Content-Length"));

  std::vector<Topic> topics;
  Outcome decoded = client.Do(GetRequest(server.url() + "/ui/topics"), Target::Into(topics));
  ASSERT_TRUE(decoded.ok()) << decoded.error->message;
  ASSERT_EQ(topics.size(), 100000u);
  EXPECT_EQ(topics.back().name, "topic-99999");
}

TEST(ClientTest, TransportErrorsComeWithoutResponse) {
  // A port that was free a moment ago: nothing listens there.
  int port = 0;
  {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), length), 0);
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length), 0);
    port = ntohs(address.sin_port);
    ::close(fd);
  }
  Client client(Direct());
  std::string url = "http://127.0.0.1:" + std::to_string(port) + "/x";
  Outcome outcome = client.Do(GetRequest(url));
  EXPECT_FALSE(outcome.response);
  ASSERT_FALSE(outcome.ok());
  EXPECT_TRUE(outcome.error->message.starts_with("Get \"" + url + "\": "))
      << outcome.error->message;

  Outcome bad_json = client.Do(PostRequest(url).JsonBody(nlohmann::json("\xfe")));
  EXPECT_FALSE(bad_json.response);
  EXPECT_EQ(bad_json.error->message, "Invalid JSON request: invalid UTF-8 byte at index 0: 0xFE");
}

TEST(ClientTest, TimeOutCoversTheWholeRequest) {
  FakeHttpServer server;
  server.On("GET", "/slow", [](const vn::testing::RecordedRequest&) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    return FakeResponse{200, "{}"};
  });
  ClientOptions options = Direct();
  options.transport.timeout_seconds = 1;
  Client client(options);
  auto start = std::chrono::steady_clock::now();
  Outcome outcome = client.Do(GetRequest(server.url() + "/slow"));
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_FALSE(outcome.ok());
  EXPECT_NE(outcome.error->message.find("timed out"), std::string::npos)
      << "[" << outcome.error->message << "]";
  EXPECT_LT(seconds, 2.4);
}

TEST(ClientTest, RequestsOfOneProcessShareTheConnection) {
  RawHttpServer server;
  std::string url = server.url() + "/p";
  Client first(Direct());
  Client second(Direct({{"X-Other", {"1"}}}));
  EXPECT_TRUE(first.Do(GetRequest(url)).ok());
  EXPECT_TRUE(first.Do(GetRequest(url)).ok());
  EXPECT_TRUE(second.Do(PostRequest(url).Body("{}")).ok());
  CloseIdleConnections();
  EXPECT_EQ(server.requests().size(), 3u);
  EXPECT_EQ(server.connections(), 1);
}

// An answer whose first header line is a continuation has nothing to continue: the last header
// of the previous answer on the same connection cache is gone and must not be touched (the
// sanitizer build shows a use after free where a handle is reused).
TEST(ClientTest, AFoldedFirstHeaderLineDoesNotReachThePreviousAnswer) {
  RawHttpServer server("HTTP/1.1 200 OK\r\nX-Last: v\r\nContent-Length: 2\r\n\r\n{}");
  std::string url = server.url() + "/p";
  Client client(Direct());
  ASSERT_TRUE(client.Do(GetRequest(url)).ok());
  server.SetAnswer("HTTP/1.1 200 OK\r\n folded: x\r\nContent-Length: 2\r\n\r\n{}");
  server.CloseAfterAnswer(true);
  client.Do(GetRequest(url));  // either outcome is fine; only memory safety is asserted
  EXPECT_EQ(server.requests().size(), 2u);
}

TEST(ClientTest, FollowsRedirects) {
  FakeHttpServer server;
  server.On("GET", "/old", FakeResponse{302, "", "", {{"Location", "/new"}}});
  server.On("GET", "/new", FakeResponse{200, R"({"name":"n","partitions":1})"});
  Client client(Direct());
  Topic topic;
  Outcome outcome = client.Do(GetRequest(server.url() + "/old"), Target::Into(topic));
  ASSERT_TRUE(outcome.ok()) << outcome.error->message;
  EXPECT_EQ(outcome.status_code(), 200);
  EXPECT_EQ(topic.name, "n");
}

TEST(ClientTest, EnvironmentProxyIsUsedForOtherHostsOnly) {
  FakeHttpServer proxy;
  proxy.On("GET", "http://vn-proxied.example/data", FakeResponse{200, R"({"via":"proxy"})"});
  FakeHttpServer direct;
  direct.On("GET", "/data", FakeResponse{200, R"({"via":"direct"})"});
  MapEnvironment env(Env{{"HTTP_PROXY", proxy.url()}, {"NO_PROXY", "other.example"}});
  ClientOptions options;
  options.transport.environment = &env;
  Client client(options);

  nlohmann::json answer;
  Outcome via_proxy =
      client.Do(GetRequest("http://vn-proxied.example/data").Query("q", "1"), Target::Into(answer));
  ASSERT_TRUE(via_proxy.ok()) << via_proxy.error->message;
  EXPECT_EQ(answer["via"], "proxy");
  ASSERT_EQ(proxy.requests().size(), 1u);
  EXPECT_EQ(proxy.requests()[0].Line(), "GET http://vn-proxied.example/data?q=1");
  EXPECT_EQ(proxy.requests()[0].Header("Host"), "vn-proxied.example");

  // 127.0.0.1 is loopback: never through the proxy.
  Outcome loopback = client.Do(GetRequest(direct.url() + "/data"), Target::Into(answer));
  ASSERT_TRUE(loopback.ok()) << loopback.error->message;
  EXPECT_EQ(answer["via"], "direct");
  EXPECT_EQ(proxy.requests().size(), 1u);
}

}  // namespace
}  // namespace vn::rest

namespace vn::rest {
namespace {

TEST(ClientTest, AnswerCutShortIsAReadError) {
  testing::RawHttpServer server;
  server.CloseAfterAnswer(true);
  Client client(Direct());
  std::string url = server.url() + "/x";

  server.SetAnswer("HTTP/1.1 500 Internal Server Error\r\nContent-Length: 100\r\n\r\npartial");
  Outcome failed = client.Do(GetRequest(url), Target(), Target());
  ASSERT_TRUE(failed.response);
  EXPECT_EQ(failed.status_code(), 500);
  ASSERT_FALSE(failed.ok());
  EXPECT_TRUE(failed.error->message.starts_with("Error reading response: Get \"" + url + "\": "))
      << failed.error->message;

  server.SetAnswer("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"partial\":");
  std::string bytes;
  Outcome cut = client.Do(GetRequest(url), Target::Bytes(bytes));
  ASSERT_TRUE(cut.response);
  ASSERT_FALSE(cut.ok());
  EXPECT_TRUE(cut.error->message.starts_with("Get \"" + url + "\": ")) << cut.error->message;
}

TEST(ContentSniffingTest, JsonWhenTheFirstNonSpaceIsABracket) {
  struct Case {
    std::string body;
    bool json;
  };
  const Case cases[] = {
      {"{}", true},
      {"[1]", true},
      {" \t\r\n\v\f[", true},
      {"\xc2\xa0\xe2\x80\x83\xe3\x80\x80{", true},  // no-break, em and ideographic spaces
      {"", false},
      {"   ", false},
      {"name: x", false},
      {"- a", false},
      {"\"text\"", false},
      {std::string(1023, ' ') + "{", true},
      {std::string(1024, ' ') + "{", false},  // beyond the peeked bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body.substr(0, 20));
    EXPECT_EQ(IsJSON(c.body), c.json);
  }
  EXPECT_TRUE(IsJSON(std::string(10, ' ') + "[", 4)) << "at least 16 bytes are peeked";
}

TEST(YamlToJsonTest, ScalarsAreTypedLikeYaml) {
  auto json = YamlToJson(
      "name: orders\ncount: 3\nratio: 1.5\nhex: 0x1f\non: true\nnothing: ~\nquoted: \"3\"\n"
      "tagged: !!str 4\nlist:\n  - a\n  - 2\nnested: {k: v}\n");
  ASSERT_TRUE(json) << json.error().message;
  EXPECT_EQ(
      json->dump(),
      R"({"count":3,"hex":31,"list":["a",2],"name":"orders","nested":{"k":"v"},"nothing":null,"on":true,"quoted":"3","ratio":1.5,"tagged":"4"})");
  EXPECT_EQ(YamlToJson("# only a comment\n").error().message, "EOF");
  EXPECT_EQ(YamlToJson("").error().message, "EOF");
  EXPECT_FALSE(YamlToJson("a: [1, 2"));
}

TEST(YamlToJsonTest, AliasesExpandOnceAndNeverWithoutEnd) {
  auto shared = YamlToJson("base: &b {k: v}\nfirst: *b\nsecond: *b\n");
  ASSERT_TRUE(shared) << shared.error().message;
  EXPECT_EQ(shared->dump(), R"({"base":{"k":"v"},"first":{"k":"v"},"second":{"k":"v"}})");

  std::string ladder = "a0: &a0 [x, x, x, x, x, x, x, x]\n";
  for (int level = 1; level <= 10; ++level) {
    std::string p = "*a" + std::to_string(level - 1);
    ladder += "a" + std::to_string(level) + ": &a" + std::to_string(level) + " [" + p + ", " + p +
              ", " + p + ", " + p + ", " + p + ", " + p + ", " + p + ", " + p + "]\n";
  }
  // The parser refuses some 500 levels itself; aliases nest beyond that.
  auto nested = [](int levels, int each) {
    auto nest = [each](const std::string& inner) {
      return std::string(each, '[') + inner + std::string(each, ']');
    };
    std::string yaml = "a0: &a0 " + nest("x") + "\n";
    for (int i = 1; i < levels; ++i) {
      yaml += "a" + std::to_string(i) + ": &a" + std::to_string(i) + " " +
              nest("*a" + std::to_string(i - 1)) + "\n";
    }
    return yaml;
  };
  struct Case {
    std::string yaml;
    std::string error;
  };
  const Case cases[] = {
      {"- &a [*a]", "yaml: an alias refers to a node that contains it"},
      {"a: &m {self: *m}", "yaml: an alias refers to a node that contains it"},
      {ladder, "yaml: aliases expand the document too far"},
      {nested(3, 400), "yaml: the document nests too deep"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    auto json = YamlToJson(c.yaml);
    ASSERT_FALSE(json);
    EXPECT_EQ(json.error().message, c.error);
  }
  EXPECT_TRUE(YamlToJson(nested(3, 333))) << "the map and 999 lists: 1000 levels";
}

}  // namespace
}  // namespace vn::rest

namespace vn::rest {
namespace {

// A body source over a text, read `step` bytes at a time.
BodySource TextSource(const std::string& text, size_t step) {
  auto offset = std::make_shared<size_t>(0);
  return BodySource{static_cast<long long>(text.size()),
                    [text, step, offset](char* buffer, size_t size) -> Result<size_t> {
                      size_t n = std::min({size, step, text.size() - *offset});
                      std::copy_n(text.data() + *offset, n, buffer);
                      *offset += n;
                      return n;
                    }};
}

TEST(StreamingTest, UploadIsSentByteForByteWithItsLength) {
  RawHttpServer server("HTTP/1.1 204 No Content\r\n\r\n");
  Client client(Direct());
  std::string body(300000, '\0');
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 7 % 251);
  Outcome sent = client.Do(PostRequest(server.url() + "/import")
                               .Set("Content-Type", "application/zip")
                               .BodyFrom(TextSource(body, 1000)));
  ASSERT_TRUE(sent.ok()) << sent.error->message;
  std::vector<std::string> requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  size_t head_end = requests[0].find("\r\n\r\n");
  std::string head = requests[0].substr(0, head_end);
  EXPECT_TRUE(head.starts_with("POST /import HTTP/1.1\r\n")) << head;
  EXPECT_NE(head.find("\r\nContent-Length: 300000"), std::string::npos) << head;
  EXPECT_EQ(head.find("Transfer-Encoding"), std::string::npos) << head;
  EXPECT_TRUE(requests[0].substr(head_end + 4) == body);
}

TEST(StreamingTest, UploadFailuresStopTheRequest) {
  struct Case {
    std::string name;
    BodySource source;
    std::string error;
  };
  const Case cases[] = {
      {"read error",
       {10, [](char*, size_t) -> Result<size_t> { return Fail("read /tmp/a.zip: I/O error"); }},
       "read /tmp/a.zip: I/O error"},
      {"shorter than announced",
       {10, TextSource("12345", 5).read},
       "the body ended after 5 of 10 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RawHttpServer server("HTTP/1.1 204 No Content\r\n\r\n");
    Client client(Direct());
    Outcome sent = client.Do(PostRequest(server.url() + "/import").BodyFrom(c.source));
    ASSERT_FALSE(sent.ok());
    EXPECT_EQ(sent.error->message, "Post \"" + server.url() + "/import\": " + c.error);
  }
}

TEST(StreamingTest, SuccessfulAnswerGoesToTheSinkOthersToMemory) {
  std::string archive(200000, 'z');
  FakeHttpServer server;
  server.On("GET", "/export", FakeResponse{200, archive, "application/zip"});
  server.On("GET", "/missing", FakeResponse{404, R"({"message":"no"})"});
  Client client(Direct());
  std::string received;
  int pieces = 0;
  BodySink sink = [&](std::string_view piece) -> Status {
    received.append(piece);
    ++pieces;
    return {};
  };
  std::string bytes;
  Outcome streamed =
      client.Do(GetRequest(server.url() + "/export").BodyTo(sink), Target::Bytes(bytes));
  ASSERT_TRUE(streamed.ok()) << streamed.error->message;
  EXPECT_TRUE(received == archive);
  EXPECT_GT(pieces, 1);
  EXPECT_EQ(bytes, "");

  received.clear();
  ErrorBody error;
  Outcome refused = client.Do(GetRequest(server.url() + "/missing").BodyTo(sink),
                              Target::Bytes(bytes), Target::Into(error));
  EXPECT_TRUE(refused.ok());
  EXPECT_EQ(refused.status_code(), 404);
  EXPECT_EQ(error.message, "no");
  EXPECT_EQ(received, "");
}

TEST(StreamingTest, SinkFailureOrCutAnswerFails) {
  RawHttpServer server;
  server.CloseAfterAnswer(true);
  Client client(Direct());
  std::string url = server.url() + "/export";
  std::string bytes;

  server.SetAnswer("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n0123456789");
  BodySink full = [](std::string_view) -> Status { return Fail("write /x.zip: no space"); };
  Outcome stopped = client.Do(GetRequest(url).BodyTo(full), Target::Bytes(bytes));
  ASSERT_FALSE(stopped.ok());
  EXPECT_EQ(stopped.error->message, "Get \"" + url + "\": write /x.zip: no space");

  server.SetAnswer("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\npartial");
  std::string received;
  BodySink sink = [&](std::string_view piece) -> Status {
    received.append(piece);
    return {};
  };
  Outcome cut = client.Do(GetRequest(url).BodyTo(sink), Target::Bytes(bytes));
  ASSERT_FALSE(cut.ok());
  EXPECT_TRUE(cut.error->message.starts_with("Get \"" + url + "\": ")) << cut.error->message;
  EXPECT_EQ(received, "partial");
}

}  // namespace
}  // namespace vn::rest
