// A hostile or broken server must not crash the plug-in, hold it for ever, grow its memory
// without end, or make a failed change look done. Each case runs the built binary against a
// small server on 127.0.0.1; memory is measured under an address-space limit.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <string>
#include <vector>

#include "e2e/admin_fixture.h"
#include "e2e/harness.h"
#include "e2e/process_runs.h"
#include "fakes/fake_http_server.h"
#include "fakes/scripted_server.h"

namespace vn::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Far above what a run of the plug-in needs, far below what the failures used to take.
constexpr long kMemoryBoundKib = 100 * 1024;

// Gives the whole of standard error for a failed request, including the FAILED line and the
// closing blank line, so a test that compares it for equality also shows that nothing else was
// printed.
std::string ApiFailure(const std::string& error) {
  return Failure("Varnis API request failed:\n" + error);
}

// A script that answers the first request with `head` and then sends `chunk` until the client
// goes away, or until `most` bytes were sent (a regression then fails without taking the
// machine).
ScriptedServer::Script Endless(std::string head, std::string chunk,
                               std::size_t most = std::size_t{512} << 20) {
  // The captures are copies because the script runs after Endless has returned.
  return [head, chunk, most](ScriptedServer::Connection& c) {
    if (c.ReadRequest().empty() || !c.Send(head)) return;
    // The total is checked before a send, so it can pass `most` by less than one chunk. The chunk
    // must not be empty, or `sent` would stay at 0 and the bound would not end the loop.
    for (std::size_t sent = 0; sent < most && c.Send(chunk); sent += chunk.size()) {
    }
  };
}

// `text` compressed as a gzip stream.
std::string Gzip(const std::string& text) {
  z_stream z{};
  // Adding 16 to the window bits of 15 makes zlib write a gzip header and trailer instead of its
  // own format.
  deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  // deflateBound is asked after the stream is set up because its answer depends on those settings.
  // A buffer of that size lets the single Z_FINISH call below write the complete stream.
  std::string out(deflateBound(&z, text.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  // The bound is usually larger than the result, so the unused zero bytes are cut off; left in
  // place they would follow the gzip trailer.
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Aliases of aliases: every level repeats the one before it nine times (about 600 bytes that
// would expand to 9^13 texts).
std::string AliasLadder() {
  std::string yaml = "a0: &a0 [x, x, x, x, x, x, x, x, x]\n";
  // Level 1 stands for 9 x 9 = 81 texts, level 2 for 729, and level 12 for 9^13, while the
  // document gains only one short line per level.
  for (int level = 1; level <= 12; ++level) {
    std::string previous = "*a" + std::to_string(level - 1);
    yaml += "a" + std::to_string(level) + ": &a" + std::to_string(level) + " [";
    for (int i = 0; i < 9; ++i) yaml += (i ? ", " : "") + previous;
    yaml += "]\n";
  }
  return yaml;
}

TEST(YamlAnswerTest, AliasLoopsBlowUpsAndDeepNestingAreDecodeFailures) {
  struct Case {
    std::string body;
    std::string error;
  };
  // Nesting through aliases: each anchored list is within what the parser takes on its own.
  std::string deep = "a: &a " + std::string(400, '[') + "x" + std::string(400, ']') + "\n" +
                     "b: &b " + std::string(400, '[') + "*a" + std::string(400, ']') + "\n" +
                     "c: " + std::string(400, '[') + "*b" + std::string(400, ']') + "\n";
  // In the last case c opens 400 lists around b, which opens 400 around a, which opens 400 around
  // x. Followed through the aliases, x lies 1200 lists deep although no single line nests deeper
  // than 400.
  const Case cases[] = {
      {"- &a [*a]", "yaml: an alias refers to a node that contains it"},
      {AliasLadder(), "yaml: aliases expand the document too far"},
      {deep, "yaml: the document nests too deep"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    Fixture f;
    f.server.On("GET", "/ui/topics", FakeResponse{200, c.body, "text/plain"});
    MeasuredRun measured = RunMeasured(f.home, {"topics"});
    // A command whose request failed still exits with 0, so the failure has to be read from
    // standard error and from the empty output.
    EXPECT_EQ(measured.run.exit_status, 0);
    EXPECT_EQ(measured.run.out, "");
    EXPECT_EQ(measured.run.err, ApiFailure(c.error));
    EXPECT_LT(measured.max_rss_kib, kMemoryBoundKib);
  }

  // init reads the service's answers too: a loop there is the same decode failure, and nothing
  // is saved as checked.
  Fixture f;
  // The liveness path is the one init is given an answer for, so the loop comes up in its check of
  // the service and not in a listing.
  f.server.On("GET", "/liveness", FakeResponse{200, "- &a [*a]", "text/plain"});
  MeasuredRun init = RunMeasured(f.home,
                                 {"init", "--auth-type", "scram-sha-512", "--username", "alice",
                                  "--password", "pw", "--api-url", f.server.url()},
                                 {.env = {{"KUBECONFIG", f.home.dir() + "/none"}}});
  EXPECT_EQ(init.run.exit_status, 0);
  EXPECT_THAT(init.run.err, HasSubstr("yaml: an alias refers to a node that contains it"));
  EXPECT_LT(init.max_rss_kib, kMemoryBoundKib);
}

TEST(AnswerSizeTest, AnswersHeldInMemoryStopAtTheLimit) {
  const std::string json_head =
      AnswerHead(200, "Content-Type: application/json\r\nConnection: close\r\n");
  // A chunk holds complete list entries, each with its comma, so the endless body stays
  // well-formed as far as it goes and its size is what ends the reading.
  std::string entries;
  while (entries.size() < 64 * 1024) entries += R"({"name":"t","partition_count":1},)";
  // Spaces are legal between JSON brackets and pack very well: the unpacked answer is an empty
  // list padded to 64 MiB.
  std::string spaces(64u << 20, ' ');
  std::string bomb = Gzip("[" + spaces + "]");
  // The packed answer has to stay far below the 8 MiB limit set for the run. Otherwise its packed
  // size could trip the limit and the case would say nothing about unpacked bytes.
  ASSERT_LT(bomb.size(), 1u << 20);
  const std::string bomb_answer =
      AnswerHead(200,
                 "Content-Type: application/json\r\nContent-Encoding: gzip\r\n"
                 "Content-Length: " +
                     std::to_string(bomb.size()) + "\r\n") +
      bomb;
  struct Case {
    const char* what;
    ScriptedServer::Script script;
  };
  Case cases[] = {
      {"an endless list", Endless(json_head + "[", entries)},
      {"64 MiB unpacked from a small gzip answer",
       [&bomb_answer](ScriptedServer::Connection& c) {
         if (!c.ReadRequest().empty()) c.Send(bomb_answer);
       }},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedServer server(c.script);
    PluginHome home;
    home.WriteScramConfig(server.url());
    MeasuredRun measured =
        RunMeasured(home, {"topics"}, {.env = {{"VN_MAX_ANSWER_BYTES", "8388608"}}});
    EXPECT_EQ(measured.run.exit_status, 0);
    EXPECT_EQ(measured.run.out, "");
    // Both cases expect the same text, which shows that the limit counts bytes after unpacking:
    // 8388608 is 8 MiB, and the gzip answer is under 1 MiB on the wire.
    EXPECT_EQ(measured.run.err,
              ApiFailure("Get \"" + server.url() +
                         "/ui/topics?mode=cli&page=1\": the answer is larger than the limit of "
                         "8388608 bytes (VN_MAX_ANSWER_BYTES sets it)"));
    EXPECT_LT(measured.max_rss_kib, kMemoryBoundKib);
  }
}

// `count` MiB of spaces compressed as one gzip stream, without holding them.
std::string GzipSpaces(std::size_t count) {
  z_stream z{};
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
  // The same 1 MiB block is fed again in each round, so memory holds this block and the packed
  // output but not the unpacked text.
  std::string mib(1u << 20, ' ');
  std::string out;
  char buffer[1 << 16];
  // The loop makes one round more than `count`: the last one has no input and passes Z_FINISH,
  // which writes out what zlib still holds and the gzip trailer.
  for (std::size_t i = 0; i <= count; ++i) {
    z.next_in = reinterpret_cast<Bytef*>(mib.data());
    z.avail_in = i < count ? static_cast<uInt>(mib.size()) : 0;
    int flush = i < count ? Z_NO_FLUSH : Z_FINISH;
    // A full output buffer may mean that more is waiting, so deflate is called again until it
    // leaves room. Stopping after one call could lose packed bytes.
    do {
      z.next_out = reinterpret_cast<Bytef*>(buffer);
      z.avail_out = sizeof buffer;
      deflate(&z, flush);
      out.append(buffer, sizeof buffer - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  return out;
}

TEST(AnswerSizeTest, TheLimitCostsNoMoreThanItself) {
  // 1 GiB unpacked from about 1 MB. The buffer starts at the announced (packed) length and
  // doubles from there; the limit is set just above one of its sizes, where one more doubling
  // would hold the buffer twice during its copy.
  const std::string bomb = GzipSpaces(1024);
  // 256 is eight doublings of the packed length. With 1 MiB packed, the buffer would reach 256 MiB
  // and the limit would be 257 MiB, still well below the 1 GiB that the answer unpacks to.
  const std::uint64_t limit = bomb.size() * std::uint64_t{256} + (1u << 20);
  const std::string answer =
      AnswerHead(200, "Content-Type: application/json\r\nContent-Encoding: gzip\r\n"
                      "Content-Length: " +
                          std::to_string(bomb.size()) + "\r\n") +
      bomb;
  ScriptedServer server([&answer](ScriptedServer::Connection& c) {
    if (!c.ReadRequest().empty()) c.Send(answer);
  });
  PluginHome home;
  home.WriteScramConfig(server.url());
  MeasuredRun measured = RunMeasured(
      home, {"groups"}, {.env = {{"VN_MAX_ANSWER_BYTES", std::to_string(limit)}}, .limit_mib = 4096});
  EXPECT_EQ(measured.run.err,
            ApiFailure("Get \"" + server.url() +
                       "/admin/consumergroups?page=1\": the answer is larger than the limit of " +
                       std::to_string(limit) + " bytes (VN_MAX_ANSWER_BYTES sets it)"));
  // The bound is the limit plus 64 MiB, in KiB. With a limit of 257 MiB that is 321 MiB, which a
  // 256 MiB buffer fits but a copy into a new one of 512 MiB would not.
  EXPECT_LT(measured.max_rss_kib, static_cast<long>(limit / 1024) + 64 * 1024);
}

TEST(AnswerSizeTest, AnEndlessErrorBodyIsCutAndShownShort) {
  ScriptedServer server(
      Endless(AnswerHead(500, "Content-Type: text/plain\r\nConnection: close\r\n"),
              std::string(65536, 'x')));
  PluginHome home;
  home.WriteScramConfig(server.url());
  MeasuredRun measured = RunMeasured(home, {"topics"});
  EXPECT_EQ(measured.run.exit_status, 0);
  // The body is cut at 4096 characters and the message says so, which keeps a long error page from
  // flooding the terminal.
  EXPECT_EQ(measured.run.err,
            ApiFailure("Error response from server. Status code: 500; message: " +
                       std::string(4096, 'x') + "... (cut: the rest is not shown)"));
  // The script is ready to send 512 MiB, so staying below 100 MiB shows that the part not shown is
  // not held in memory either.
  EXPECT_LT(measured.max_rss_kib, kMemoryBoundKib);
}

TEST(AnswerSizeTest, AHeaderLineTooLongIsNamed) {
  ScriptedServer server([](ScriptedServer::Connection& c) {
    if (c.ReadRequest().empty()) return;
    // Apart from the 200000-byte header value the answer is a valid empty list, so the header size
    // is the one thing that can make the command fail.
    c.Send("HTTP/1.1 200 OK\r\nX-Big: " + std::string(200000, 'a') +
           "\r\nContent-Length: 2\r\n\r\n[]");
  });
  PluginHome home;
  home.WriteScramConfig(server.url());
  RunResult run = home.Run({"topics"});
  EXPECT_EQ(run.err,
            ApiFailure("Get \"" + server.url() +
                       "/ui/topics?mode=cli&page=1\": the answer's headers are too large"));
}

TEST(TimeOutTest, ASilentOrTricklingServerEndsTheCommand) {
  struct Case {
    const char* what;
    ScriptedServer::Script script;
  };
  Case cases[] = {
      {"accepts and never answers",
       [](ScriptedServer::Connection& c) {
         c.ReadRequest();
         // The wait is twice the 30 s allowed below, so the client has to give up before the
         // server does.
         c.Wait(std::chrono::seconds(60));
       }},
      {"one byte now and then",
       [](ScriptedServer::Connection& c) {
         if (c.ReadRequest().empty() ||
             !c.Send(AnswerHead(200, "Content-Type: application/json\r\nContent-Length: 100\r\n")))
           return;
         // A space every 1.5 s is less than a byte per second, and the promised 100 bytes would
         // take 150 s. The expected failure is the same as for silence: a trickle does not keep
         // the command alive.
         while (c.Send(" ") && c.Wait(std::chrono::milliseconds(1500))) {
         }
       }},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedServer server(c.script);
    PluginHome home;
    home.WriteScramConfig(server.url());
    MeasuredRun measured =
        RunMeasured(home, {"topics"}, {.env = {{"VN_STALL_TIMEOUT", "2"}}, .timeout_seconds = 60});
    EXPECT_EQ(measured.run.exit_status, 0);
    EXPECT_EQ(measured.run.err, ApiFailure("Get \"" + server.url() +
                                           "/ui/topics?mode=cli&page=1\": no data moved for 2 s "
                                           "(VN_STALL_TIMEOUT sets the limit)"));
    // The stall limit is 2 s; the wide margin allows for a slow machine and still rules out
    // waiting for either script to finish.
    EXPECT_LT(measured.seconds, 30);
  }
}

TEST(TimeOutTest, AConnectionNeverAcceptedEndsTheCommand) {
  // A listener whose queue is full: the kernel drops further connection requests, so connecting
  // waits as it would for a dead host.
  int port = 0;
  int listener = ListenOnLoopback(0, port);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  std::vector<int> fillers;
  // The connections are not accepted, so the first ones fill the listener's queue and the later
  // ones stay pending.
  for (int i = 0; i < 4; ++i) {
    // The sockets are non-blocking because a connect to a full queue would otherwise hold up the
    // test itself.
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    (void)::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // The sockets stay open until the run is over, so the queue is still full when the plug-in
    // tries to connect.
    fillers.push_back(fd);
  }
  PluginHome home;
  home.WriteScramConfig("http://127.0.0.1:" + std::to_string(port));
  MeasuredRun measured =
      RunMeasured(home, {"topics"}, {.env = {{"VN_CONNECT_TIMEOUT", "1"}}, .timeout_seconds = 60});
  EXPECT_EQ(measured.run.exit_status, 0);
  EXPECT_THAT(measured.run.err, HasSubstr("Varnis API request failed:\nGet \"http://127.0.0.1:"));
  // This is libcurl's own text for a time-out. Only pieces of the message are compared, so the
  // wording around it may vary.
  EXPECT_THAT(measured.run.err, HasSubstr("Timeout was reached"));
  EXPECT_LT(measured.seconds, 30);
  for (int fd : fillers) ::close(fd);
  ::close(listener);
}

TEST(TimeOutTest, RedirectsShareTheTimeOutOfTheirRequest) {
  // Each answer is a redirect sent 2 s after the request, just inside a 3 s time-out.
  ScriptedServer server([](ScriptedServer::Connection& c) {
    // The first answer points to /hop1, the next to /hop2 and so on. The chain has no end of its
    // own, so the client has to stop it.
    for (int hop = 1; !c.ReadRequest().empty(); ++hop) {
      if (!c.Wait(std::chrono::seconds(2)) ||
          !c.Send(AnswerHead(302, "Location: /hop" + std::to_string(hop) +
                                      "\r\nContent-Length: 0\r\n"))) {
        return;
      }
    }
  });
  PluginHome home;
  home.WriteScramConfig(server.url());
  home.WriteFile("config.json", R"({"HTTPTimeout": 3})");
  MeasuredRun measured = RunMeasured(home, {"topics"}, {.timeout_seconds = 60});
  EXPECT_EQ(measured.run.out, "");
  // The request for /hop1 starts at about 2 s and its answer is due at 4 s, but the 3 s count from
  // the first request. The failure therefore names /hop1, and the server has seen two requests.
  EXPECT_THAT(measured.run.err, HasSubstr("Get \"" + server.url() + "/hop1\": "));
  EXPECT_THAT(measured.run.err, HasSubstr("timed out"));
  // The lower bound shows that the time-out was not cut short by the redirect; it sits a little
  // under 3 s to leave room for timer rounding.
  EXPECT_GE(measured.seconds, 2.9);
  // Far below ten hops of 2 s, with room for a loaded machine.
  EXPECT_LT(measured.seconds, 6);
  EXPECT_EQ(server.requests().size(), 2u);
}

TEST(TimeOutTest, ATimeOutTooLargeForTheClockMeansNoLimit) {
  // 18446744073709552 s in milliseconds wraps a 64-bit integer: it once timed out at once.
  ScriptedServer server([](ScriptedServer::Connection& c) {
    // 18446744073709552000 ms is 384 more than 2^64, so a wrapped value would be a time-out of 384
    // ms. Answering after 1.5 s makes such a wrap show as a failure.
    if (c.ReadRequest().empty() || !c.Wait(std::chrono::milliseconds(1500))) return;
    c.Send(AnswerHead(200, "Content-Type: application/json\r\nContent-Length: 2\r\n") + "[]");
  });
  PluginHome home;
  home.WriteScramConfig(server.url());
  home.WriteFile("config.json", R"({"HTTPTimeout": 18446744073709552})");
  MeasuredRun measured = RunMeasured(home, {"topics"}, {.timeout_seconds = 60});
  EXPECT_EQ(measured.run.err, "");
  EXPECT_EQ(measured.run.out, "OK\nNo topics found.\n");
}

TEST(RedirectTest, AChangeKeepsItsMethodAndBodyAndTheFinalAnswerDecides) {
  const std::string body = R"({"name":"t1","partition_count":1,"replication_factor":1})";
  // For 301 and 302 many clients turn a POST into a GET, which would drop the change. Here they
  // are expected to behave like 307 and 308.
  for (int status : {301, 302, 307, 308}) {
    SCOPED_TRACE(status);
    Fixture f;
    f.server.On("POST", "/admin/topics",
                FakeResponse{status, "", "text/plain", {{"Location", "/moved/admin/topics"}}});
    f.server.On("POST", "/moved/admin/topics", FakeResponse{201, ""});
    RunResult run = f.home.Run({"topic-create", "t1", "-p", "1", "-r", "1"});
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "Created topic t1\nOK\n");
    // The second line repeats the body in full: a redirected change that arrived without it would
    // not match.
    EXPECT_THAT(Sent(f.server),
                ElementsAre("POST /admin/topics " + body, "POST /moved/admin/topics " + body));
  }

  // A change that ends in a refusal after the redirect is a failure, not "Created".
  Fixture refused;
  refused.server.On("POST", "/admin/topics",
                    FakeResponse{301, "", "text/plain", {{"Location", "/moved/admin/topics"}}});
  refused.server.On("POST", "/moved/admin/topics",
                    FakeResponse{405, R"({"message":"method not allowed here"})"});
  RunResult run = refused.home.Run({"topic-create", "t1", "-p", "1", "-r", "1"});
  EXPECT_EQ(run.out, "");
  // The status and message come from the second answer. The 301 before it counts neither as
  // success nor as the failure to report.
  EXPECT_EQ(run.err,
            ApiFailure("Error response from server. Status code: 405. method not allowed here"));
}

TEST(RedirectTest, SeeOtherIsReadWithGet) {
  Fixture f;
  f.server.On("POST", "/admin/topics",
              FakeResponse{303, "", "text/plain", {{"Location", "/outcome"}}});
  f.server.On("GET", "/outcome", FakeResponse{200, "{}"});
  RunResult run = f.home.Run({"topic-create", "t1", "-p", "1", "-r", "1"});
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "Created topic t1\nOK\n");
  // Sent leaves out the body part when a body is empty, so the bare second line shows that the
  // topic's JSON was not sent along with the GET.
  EXPECT_THAT(Sent(f.server), ElementsAre(R"(POST /admin/topics {"name":"t1","partition_count":1,)"
                                          R"("replication_factor":1})",
                                          "GET /outcome"));
}

TEST(RedirectTest, CredentialsStayWithTheirOrigin) {
  // Another port of the same host is another origin; a cookie the redirect sets is not kept.
  for (int status : {301, 302, 303, 307, 308}) {
    SCOPED_TRACE(status);
    Fixture f;
    FakeHttpServer elsewhere;
    // The other server has a valid answer ready, so the redirect is followed and the command
    // succeeds. A plain read may change origin; what must stay behind are its credentials.
    elsewhere.On("GET", "/ui/topics", FakeResponse{200, "[]"});
    f.server.On("GET", "/ui/topics",
                FakeResponse{status,
                             "",
                             "text/plain",
                             {{"Location", elsewhere.url() + "/ui/topics"},
                              {"Set-Cookie", "session=s3cret; Path=/"}}});
    RunResult run = f.home.Run({"topics"});
    EXPECT_EQ(run.out, "OK\nNo topics found.\n");
    ASSERT_EQ(f.server.requests().size(), 1u);
    // The first request did carry the header, so its absence from the second is the work of the
    // redirect and not of a missing login.
    EXPECT_EQ(f.server.requests()[0].Header("Authorization"), "Basic dXNlcjpwYXNz");
    ASSERT_EQ(elsewhere.requests().size(), 1u);
    EXPECT_FALSE(elsewhere.requests()[0].HasHeader("Authorization"));
    EXPECT_FALSE(elsewhere.requests()[0].HasHeader("Cookie"));
  }
}

// A device-OIDC home whose access token has expired, with its token endpoint at `token_url`.
void WriteExpiredLogin(PluginHome& home, const std::string& api_url, const std::string& token_url) {
  // The expiry lies in the past, so a command has to refresh the login first: its first request is
  // a POST to `token_url` that carries the refresh token.
  home.WriteFile("plugins/varnis/config.json",
                 R"({"auth-type":"device-oidc","device-client-id":"vn-cli","token-url":")" +
                     token_url +
                     R"(","access-token":"old-access","refresh-token":"R-S3CRET",)"
                     R"("expiry":"2000-01-01T00:00:00Z","endpoints":{"api-url":")" +
                     api_url + R"("}})");
}

// The answer brings a new refresh token too. A client that accepted it would replace the stored
// one, which the checks on the configuration file would notice.
constexpr char kTokenAnswer[] =
    R"({"access_token":"new-access","token_type":"Bearer","expires_in":3600,)"
    R"("refresh_token":"R-2"})";

TEST(RedirectTest, ABodyWithCredentialsIsNotSentToAnotherOrigin) {
  FakeHttpServer elsewhere;
  // Both methods are answered, so a redirect followed with POST or with GET would succeed and be
  // recorded. The server is shared by the whole test, so each later check that it got nothing
  // covers the earlier cases as well.
  for (const char* path : {"/token", "/georeplication/destinationclusters"}) {
    elsewhere.On("POST", path, FakeResponse{200, kTokenAnswer});
    elsewhere.On("GET", path, FakeResponse{200, kTokenAnswer});
  }
  struct Case {
    int status;
    std::vector<std::string> locations;  // "{port}" stands for the first server's port
    std::string shown;  // the address the failure names; empty: the failure may be another
  };
  const std::string other = elsewhere.url() + "/token";
  const std::string other_port = "127.0.0.1:" + std::to_string(elsewhere.port());
  const Case cases[] = {
      {307, {other}, other},
      {308, {other}, other},
      {301, {other}, other},
      {302, {other}, other},
      {303, {other}, other},
      // Without a scheme, the address is another host's all the same.
      {307, {"//" + other_port + "/token"}, other},
      // The same port under another host name, and another scheme, are other origins.
      {307, {"http://localhost:{port}/token"}, "http://localhost:{port}/token"},
      {307, {"https://127.0.0.1:{port}/token"}, "https://127.0.0.1:{port}/token"},
      // The host is what follows the user part, and a backslash is no path.
      {307, {"http://127.0.0.1:{port}@" + other_port + "/token"}, ""},
      {307, {"http://" + other_port + "\\@127.0.0.1:{port}/token"}, ""},
      // Two places to go: whichever is taken, the other origin gets nothing.
      {307, {"/v2/token", other}, ""},
      {307, {other, "/v2/token"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.locations));
    SCOPED_TRACE(c.status);
    FakeHttpServer origin;
    // A case's own server gets its port only when it starts, after the table is built, so the
    // placeholder is filled in here. Just the first "{port}" in a text is replaced, which is
    // enough for these rows.
    auto port = [&](std::string text) {
      if (size_t at = text.find("{port}"); at != std::string::npos) {
        text.replace(at, 6, std::to_string(origin.port()));
      }
      return text;
    };
    FakeResponse redirect{c.status, "", "text/plain"};
    for (const std::string& location : c.locations) {
      // One field is added per entry, so the cases with two places send two Location lines in the
      // order given.
      redirect.headers.emplace_back("Location", port(location));
    }
    origin.On("POST", "/token", redirect);
    PluginHome home;
    WriteExpiredLogin(home, origin.url(), origin.url() + "/token");
    RunResult run = home.Run({"topics"});
    EXPECT_EQ(run.out, "");
    // In these cases the address can be read in more than one way, so the test asks for a failure
    // but leaves its wording open.
    if (c.shown.empty()) {
      EXPECT_THAT(run.err, ::testing::StartsWith("FAILED\n"));
    } else {
      EXPECT_THAT(run.err, HasSubstr("Post \"" + origin.url() + "/token\": redirected to " +
                                     port(c.shown) +
                                     ", another origin: a request carrying credentials is not "
                                     "sent there\n"));
    }
    // More than one request is allowed because with two locations the client may first go to
    // /v2/token on the same server, which stays within the origin.
    ASSERT_GE(origin.requests().size(), 1u);
    // This shows that the refresh token was in the request being redirected, so the empty list at
    // the other server means something.
    EXPECT_THAT(origin.requests()[0].body, HasSubstr("refresh_token=R-S3CRET"));
    EXPECT_THAT(elsewhere.requests(), ::testing::IsEmpty());
    // The login is kept as it was: the refresh token was not spent.
    EXPECT_THAT(home.ReadFile("plugins/varnis/config.json"), HasSubstr("R-S3CRET"));
  }

  // Location lines no HTTP library writes: a bare CR inside, a folded continuation.
  for (const std::string& field : {"Location: " + other + "\rSet-Cookie: a=b\r\n",
                                   "Location: /v2/token\r\n " + other + "\r\n",
                                   "Location:\r\n " + other + "\r\n"}) {
    SCOPED_TRACE(field);
    // The scripted server sends its bytes as they are written, so the odd line breaks reach the
    // client unchanged.
    ScriptedServer origin([&field](ScriptedServer::Connection& c) {
      if (!c.ReadRequest().empty()) c.Send(AnswerHead(307, field + "Content-Length: 0\r\n"));
    });
    PluginHome home;
    WriteExpiredLogin(home, origin.url(), origin.url() + "/token");
    RunResult run = home.Run({"topics"});
    EXPECT_THAT(run.err, ::testing::StartsWith("FAILED\n"));
    EXPECT_THAT(elsewhere.requests(), ::testing::IsEmpty());
    EXPECT_THAT(home.ReadFile("plugins/varnis/config.json"), HasSubstr("R-S3CRET"));
  }

  // A destination's API key is a credential too.
  Fixture f;
  f.server.On("POST", "/georeplication/destinationclusters",
              FakeResponse{307, "", "text/plain",
                           {{"Location", elsewhere.url() + "/georeplication/destinationclusters"}}});
  RunResult added = f.home.Run(
      {"geo-cluster-add", "--api-address", "https://paris.example:9443", "--api-key", "k1"});
  EXPECT_THAT(added.err, HasSubstr("another origin: a request carrying credentials"));
  // The request is neither repeated nor sent on: the one that was redirected is all that went out.
  EXPECT_EQ(f.server.requests().size(), 1u);
  EXPECT_THAT(elsewhere.requests(), ::testing::IsEmpty());
}

TEST(RedirectTest, ATokenEndpointMovedWithinItsOriginIsFollowed) {
  FakeHttpServer origin;
  origin.On("POST", "/token", FakeResponse{307, "", "text/plain", {{"Location", "/v2/token"}}});
  origin.On("POST", "/v2/token", FakeResponse{200, kTokenAnswer});
  origin.On("GET", "/ui/topics", FakeResponse{200, "[]"});
  PluginHome home;
  WriteExpiredLogin(home, origin.url(), origin.url() + "/token");
  RunResult run = home.Run({"topics"});
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "OK\nNo topics found.\n");
  std::vector<RecordedRequest> sent = origin.requests();
  // The expected order is the refresh, the same refresh at the new path, then the listing. ASSERT
  // stops here on another count, because the lines below index into the list.
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[1].path, "/v2/token");
  // Within the origin the body, refresh token included, is sent again unchanged; without it the
  // moved endpoint could not renew the login.
  EXPECT_EQ(sent[1].body, sent[0].body);
  // The listing uses the token just received, so the refresh was completed through the redirect
  // before the API was asked.
  EXPECT_EQ(sent[2].Header("Authorization"), "Bearer new-access");
}

TEST(FramingTest, ContentLengthsThatDisagreeAreAFailure) {
  struct Command {
    std::vector<std::string> args;
    std::string body;
    std::string shown;  // in the listing when the answer is read
  };
  const Command commands[] = {
      {{"topics"}, R"([{"name":"t1","partition_count":1,"replication_factor":1}])", "t1"},
      {{"schemas"},
       R"({"artifacts":[{"id":"orders","name":"1.0.0","createdOn":"2023-05-01T08:00:00+0000",)"
       R"("type":"AVRO","state":"ENABLED","modifiedOn":"2023-05-04T10:15:30+0000",)"
       R"("groupId":"default"}],"count":1})",
       "orders"},
  };
  struct Case {
    std::string fields;  // "N" stands for the body's length
    std::string lengths;  // as the failure shows them; empty when the answer is read
  };
  // Repeating the same length is accepted, as two fields or as one list. The comparison is by
  // text: "+N" differs from "N" although the number is equal, and a folded line is joined with a
  // space into "0 N".
  const Case cases[] = {
      {"Content-Length: 0\r\nContent-Length: N\r\n", R"("0", "N")"},
      {"Content-Length: N\r\nContent-Length: 0\r\n", R"("N", "0")"},
      {"Content-Length: 0, N\r\n", R"("0, N")"},
      {"Content-Length: 0\r\n N\r\n", R"("0 N")"},
      {"Content-Length: N\r\nContent-Length: +N\r\n", R"("N", "+N")"},
      {"Content-Length: N\r\nContent-Length: N\r\n", ""},
      {"Content-Length: N, N\r\n", ""},
  };
  for (const Command& command : commands) {
    for (const Case& c : cases) {
      // Each capital N becomes the body's length: the topics body has 58 bytes, so "0, N" turns
      // into "0, 58". The search goes on after the inserted digits, and the field texts must hold
      // no other capital N.
      auto sized = [&](std::string text) {
        const std::string n = std::to_string(command.body.size());
        for (size_t at = text.find('N'); at != std::string::npos; at = text.find('N', at)) {
          text.replace(at, 1, n);
          at += n.size();
        }
        return text;
      };
      SCOPED_TRACE(command.args[0] + ": " + sized(c.fields));
      // The body is sent complete in each case, whatever the fields claim, so the length fields
      // are all that separates success from failure.
      const std::string answer =
          AnswerHead(200, "Content-Type: application/json\r\nConnection: close\r\n" +
                              sized(c.fields)) +
          command.body;
      ScriptedServer server([&answer](ScriptedServer::Connection& conn) {
        if (!conn.ReadRequest().empty()) conn.Send(answer);
      });
      PluginHome home;
      // One server plays both the admin API and the schema registry, so both commands meet the
      // same framing on their own path.
      home.WriteFile("plugins/varnis/config.json",
                     R"({"auth-type":"scram-sha-512","authentication":"dXNlcjpwYXNz",)"
                     R"("endpoints":{"api-url":")" +
                         server.url() + R"(","schema-reg-url":")" + server.url() + R"("}})");
      RunResult run = home.Run(command.args);
      if (c.lengths.empty()) {
        EXPECT_EQ(run.err, "");
        EXPECT_THAT(run.out, HasSubstr(command.shown));
      } else {
        // The output must be empty: believing the 0 would turn a full answer into an empty one,
        // and the user would see a listing that is not true.
        EXPECT_EQ(run.out, "");
        EXPECT_THAT(run.err, HasSubstr("the answer's length is unclear: its Content-Length "
                                       "fields read " +
                                       sized(c.lengths) + "\n"));
      }
    }
  }
}

TEST(NumberTest, ANumberThatDoesNotFitItsFieldIsADecodeFailure) {
  struct Case {
    std::string member;
    std::string error;
  };
  const std::string range =
      " is not a whole number from -9223372036854775808 to "
      "9223372036854775807";
  // The failure shows the number in short form, as a double prints: twenty nines come out as
  // 1e+20. 1.5 is well inside the range and fails because it is not whole.
  const Case cases[] = {
      {R"("partition_count":1e300)", "member \"partition_count\": 1e+300" + range},
      {R"("partition_count":-1e300)", "member \"partition_count\": -1e+300" + range},
      {R"("partition_count":99999999999999999999)", "member \"partition_count\": 1e+20" + range},
      {R"("replication_factor":1.5)", "member \"replication_factor\": 1.5" + range},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    Fixture f;
    f.server.On("GET", "/ui/topics", FakeResponse{200, R"([{"name":"a",)" + c.member + "}]"});
    f.server.On("GET", "/ui/topics/a", FakeResponse{200, R"({"name":"a",)" + c.member + "}"});
    // The list and the single topic carry the same member, and both commands must refuse it with
    // the same words.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"topics"}, std::vector<std::string>{"topic", "a"}}) {
      RunResult run = f.home.Run(args);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err, ApiFailure(c.error));
    }
  }
  // A whole number written with a fraction part still fits.
  Fixture f;
  f.server.On("GET", "/ui/topics",
              FakeResponse{200, R"([{"name":"a","partition_count":3.0,"replication_factor":2}])"});
  RunResult run = f.home.Run({"topics"});
  EXPECT_EQ(run.err, "");
  // 3.0 is stored as a whole number and printed as 3, so the rule is about the value and not about
  // how it is written.
  EXPECT_THAT(run.out, HasSubstr("a      3                 2"));
}

}  // namespace
}  // namespace vn::testing
