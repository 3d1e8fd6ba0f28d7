/*
 * Runs a logging transport over a canned inner transport, or a real client against a local raw
 * server, and compares the printed trace with the expected text. The fixture installs a
 * process-wide trace printer that writes to its own string stream, and takes it away again after
 * the test. Requests pass through the logging layer to the inner transport, and the answer comes
 * back the same way unchanged; only the printed copy has its secrets masked. Timestamps and
 * elapsed times are normalised first, so whole dumps can be compared byte for byte.
 */
#include "rest/trace_transport.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "log/trace_printer.h"
#include "rest/client.h"
#include "rest/raw_http_server.h"

namespace vn::rest {
namespace {

// Answers every request with a canned response (or error) and keeps what it was given.
class CannedTransport : public Transport {
 public:
  // The answer is a Result, so the same class plays both a response and a transport failure.
  explicit CannedTransport(Result<Response> answer) : answer_(std::move(answer)) {}
  Result<Response> RoundTrip(const HttpRequest& request) override {
    received.push_back(request);
    return answer_;
  }
  // Public so that a test can check that a request got through the logging layer.
  std::vector<HttpRequest> received;

 private:
  Result<Response> answer_;
};

class TraceTest : public ::testing::Test {
 protected:
  void SetUp() override { trace::SetCurrentPrinter(trace::NewTerminalPrinter(out_)); }
  // The printer is global but writes to this fixture's out_, so it must be removed before out_ is
  // destroyed. Colours are global too, and one test turns them on.
  void TearDown() override {
    trace::SetCurrentPrinter(nullptr);
    trace::SetColorsEnabled(false);
  }

  // The output with its clock readings replaced, so it can be compared exactly.
  std::string Traced() const {
    // Accepts a UTC time ending in Z or one with a numeric offset, so the result does not depend
    // on the machine's time zone.
    static const std::regex kTime(R"(\[\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(Z|[+-]\d\d:\d\d)\])");
    // The newline is part of the pattern, so only a duration at the end of a line is replaced: "
    // 12ms\n" becomes " Nms\n".
    static const std::regex kElapsed(R"( \d+ms\n)");
    std::string text = std::regex_replace(out_.str(), kTime, "[TIME]");
    return std::regex_replace(text, kElapsed, " Nms\n");
  }

  std::ostringstream out_;
};

Response JsonAnswer(std::string body) {
  return Response{200, {{"Content-Type", {"application/json"}}}, std::move(body), std::nullopt};
}

TEST_F(TraceTest, RequestAndResponseDumpsAreSanitised) {
  auto canned = std::make_unique<CannedTransport>(
      JsonAnswer(R"({"access_token":"eyJ.secret","token_type":"Bearer"})"));
  Client client(std::make_unique<TraceLoggingTransport>(std::move(canned)),
                {{"Authorization", {"Basic dTpw"}}, {"User-Agent", {"ua"}}});
  nlohmann::json answer;
  // The fragment #frag stays on the client: the expected request line ends at ?client=vn.
  Outcome outcome = client.Do(PostRequest("https://idp.example:8443/token?client=vn#frag")
                                  .JsonBody(nlohmann::json{{"password", "pw"}, {"user", "u"}}),
                              Target::Into(answer));
  ASSERT_TRUE(outcome.ok());
  EXPECT_EQ(answer["access_token"], "eyJ.secret") << "the caller still gets the real answer";
  // Content-Length is that of the real body, {"password":"pw","user":"u"}, which is 28 bytes,
  // although the masked body printed below it is longer. Host comes first, the other headers
  // follow in alphabetical order, and the computed Content-Length comes last.
  EXPECT_EQ(Traced(),
            "\nREQUEST: [TIME]\n"
            "POST /token?client=vn HTTP/1.1\r\n"
            "Host: idp.example:8443\r\n"
            "Accept: application/json\r\n"
            "Authorization: [PRIVATE DATA HIDDEN]\r\n"
            "Content-Type: application/json\r\n"
            "User-Agent: ua\r\n"
            "Content-Length: 28\r\n"
            "\r\n"
            R"({"password":"[PRIVATE DATA HIDDEN]","user":"u"})"
            "\n"
            "\nRESPONSE: [TIME] Elapsed: Nms\n"
            "HTTP/1.1 200 OK\r\n"
            "Content-Type: application/json\r\n"
            "\r\n"
            R"({"access_token":"[PRIVATE DATA HIDDEN]","token_type":"Bearer"})"
            "\n");
}

TEST_F(TraceTest, MultipartAndBinaryBodiesAreHidden) {
  Response zip{200,
               {{"Content-Type", {"application/octet-stream"}}, {"Content-Length", {"4"}}},
               "PK\x03\x04",
               std::nullopt};
  TraceLoggingTransport transport(std::make_unique<CannedTransport>(zip));
  auto built = PostRequest("http://h/import").File("file", "s.zip", "PK\x03\x04").Build();
  ASSERT_TRUE(built);
  ASSERT_TRUE(transport.RoundTrip(*built));
  // The whole Content-Type value, with the boundary chosen when the request was built, so the
  // expected text has to take it from there.
  std::string boundary = built->header.at("Content-Type").at(0);
  EXPECT_EQ(Traced(),
            "\nREQUEST: [TIME]\n"
            "POST /import HTTP/1.1\r\n"
            "Host: h\r\n"
            "Content-Type: " +
                boundary +
                "\r\n"
                "Content-Length: " +
                std::to_string(built->body->size()) +
                "\r\n"
                "\r\n\n"
                "[MULTIPART/FORM-DATA CONTENT HIDDEN]\n"
                "\nRESPONSE: [TIME] Elapsed: Nms\n"
                "HTTP/1.1 200 OK\r\n"
                "Content-Length: 4\r\n"
                "Content-Type: application/octet-stream\r\n"
                "\r\n\n"
                "[SKIP BINARY OCTET-STREAM CONTENT]\n");
}

TEST_F(TraceTest, TransportErrorLeavesOnlyTheRequest) {
  TraceLoggingTransport transport(
      std::make_unique<CannedTransport>(Fail("Get \"http://h/\": connection refused")));
  trace::SetColorsEnabled(true);
  // The URL has no path, yet the request line must read "GET / HTTP/1.1".
  HttpRequest request{"GET", "http://h", {}, std::nullopt};
  auto answer = transport.RoundTrip(request);
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error().message, "Get \"http://h/\": connection refused");
  // Only the REQUEST label is wrapped in the bold and reset escapes, and no RESPONSE section
  // follows, because there was no response to print.
  EXPECT_EQ(Traced(), "\n\x1b[1mREQUEST:\x1b[0m [TIME]\nGET / HTTP/1.1\r\nHost: h\r\n\r\n\n");
}

TEST_F(TraceTest, NothingIsBuiltWhenTracingIsOff) {
  trace::SetCurrentPrinter(nullptr);
  auto canned = std::make_unique<CannedTransport>(JsonAnswer("{}"));
  // Taken before the move; it stays valid because the logging transport owns the object until the
  // end of the test.
  CannedTransport* inner = canned.get();
  TraceLoggingTransport transport(std::move(canned));
  ASSERT_TRUE(transport.RoundTrip(HttpRequest{"GET", "http://h/", {}, std::nullopt}));
  EXPECT_EQ(inner->received.size(), 1u);
  EXPECT_EQ(out_.str(), "");
}

TEST_F(TraceTest, LiveExchangeIsTracedWithCredentialsHidden) {
  // The declared length matches the body: {"apikey":"k-123456"} is 21 bytes.
  testing::RawHttpServer server(
      "HTTP/1.1 201 Created\r\nContent-Type: application/json\r\nContent-Length: 21\r\n\r\n"
      R"({"apikey":"k-123456"})");
  ClientOptions options;
  options.transport.proxy = "";
  options.default_header = {{"Authorization", {"Basic c2VjcmV0OnB3"}}};
  {
    Client client(options);
    ASSERT_TRUE(client.Do(PostRequest(server.url() + "/users?password=hunter2&x=1")).ok());
    CloseIdleConnections();
  }
  std::string traced = Traced();
  // Only the value of the password parameter is masked; its name and the x=1 beside it stay
  // readable.
  EXPECT_NE(traced.find("POST /users?password=[PRIVATE DATA HIDDEN]&x=1 HTTP/1.1\r\n"),
            std::string::npos)
      << traced;
  EXPECT_NE(traced.find("Authorization: [PRIVATE DATA HIDDEN]\r\n"), std::string::npos);
  EXPECT_NE(traced.find("HTTP/1.1 201 Created\r\n"), std::string::npos);
  EXPECT_NE(traced.find(R"({"apikey":"[PRIVATE DATA HIDDEN]"})"), std::string::npos);
  // Searches the whole trace, so a secret that is masked in one place but printed in another still
  // fails.
  for (const char* secret : {"c2VjcmV0OnB3", "hunter2", "k-123456"}) {
    EXPECT_EQ(traced.find(secret), std::string::npos) << secret;
  }
}

}  // namespace
}  // namespace vn::rest
