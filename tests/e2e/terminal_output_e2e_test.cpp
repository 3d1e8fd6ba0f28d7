// What reaches the user's terminal and files: control characters from servers shown, not acted
// on; answers printed as JSON or to pipes byte for byte; write failures reported; no password
// of an address shown; prompts that stop at an endless input.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/admin_fixture.h"
#include "e2e/harness.h"
#include "e2e/process_runs.h"
#include "fakes/fake_http_server.h"

namespace vn::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// A topic name that sets the clipboard (OSC 52) and a message that clears the screen and starts
// a C1 control sequence, as JSON escapes.
const std::string kHostileList =
    R"([{"name":"a\u001b]52;c;SGVsbG8=\u0007b","partition_count":1,"replication_factor":1,)"
    R"("status":{"state":"NotReady","message":"\u001b[2J\u009b1m"}}])";
// The same bytes raw: JSON mode prints the answer without reading it.
const std::string kRawAnswer =
    "[{\"name\":\"a\x1b]52;c;SGVsbG8=\x07"
    "b\"}]";

TEST(TerminalTest, ControlCharactersFromServersAreShownNotActedOn) {
  Fixture f;
  f.server.On("GET", "/ui/topics", FakeResponse{200, kHostileList});
  f.server.On("GET", "/ui/topics/x",
              FakeResponse{404, R"({"message":"no topic \u001b]0;pwned\u0007 here"})"});

  TerminalRun listing = RunOnTerminals(f.home, {"topics"});
  EXPECT_EQ(listing.exit_status, 0);
  EXPECT_THAT(listing.out, HasSubstr("a\\x1b]52;c;SGVsbG8=\\x07b"));
  EXPECT_THAT(listing.out, HasSubstr("\\x1b[2J\\u009b1m"));
  EXPECT_THAT(listing.out, Not(HasSubstr("\x1b]")));
  EXPECT_THAT(listing.out, Not(HasSubstr("\x1b[2J")));
  // The program's own colours still work.
  EXPECT_THAT(listing.out, HasSubstr("\x1b[32;1mOK\x1b[0m"));

  TerminalRun failure = RunOnTerminals(f.home, {"topic", "x"});
  EXPECT_THAT(failure.err, HasSubstr("no topic \\x1b]0;pwned\\x07 here"));
  EXPECT_THAT(failure.err, Not(HasSubstr("\x1b]0")));
}

TEST(TerminalTest, NoColorTurnsColoursOffUnlessOurOwnVariablesAskForThem) {
  Fixture f;
  f.server.On("GET", "/ui/topics",
              FakeResponse{200, R"([{"name":"a","partition_count":1,"replication_factor":1}])"});
  // The host setting asks for colour too; NO_COLOR still wins over it.
  f.home.WriteFile("config.json", R"({"ColorEnabled":"true"})");
  struct Case {
    std::map<std::string, std::string> env;
    bool coloured;
  };
  for (const Case& c : {
           Case{{}, true},
           {{{"NO_COLOR", "1"}}, false},
           {{{"NO_COLOR", ""}}, true},
           {{{"NO_COLOR", "1"}, {"NIMBRA_COLOR", "true"}}, true},
           {{{"NO_COLOR", "1"}, {"QUELM_COLOR", "true"}}, true},
       }) {
    std::string env_text;
    for (const auto& [key, value] : c.env) env_text += key + "=" + value + " ";
    SCOPED_TRACE(env_text);
    TerminalRun run = RunOnTerminals(f.home, {"topics"}, c.env);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_THAT(run.out, HasSubstr("OK"));
    EXPECT_EQ(run.out.find('\x1b') != std::string::npos, c.coloured) << run.out;
  }
}

TEST(TerminalTest, JsonAndPipesStayByteForByte) {
  Fixture f;
  f.server.On("GET", "/ui/topics", FakeResponse{200, kRawAnswer});
  TerminalRun json = RunOnTerminals(f.home, {"topics", "--json"});
  EXPECT_EQ(json.out, kRawAnswer + "\n");

  f.server.On("GET", "/ui/topics", FakeResponse{200, kHostileList});
  RunResult piped = f.home.Run({"topics"});
  EXPECT_THAT(piped.out, HasSubstr("a\x1b]52;c;SGVsbG8=\x07"
                                   "b"));
}

TEST(WriteErrorTest, AFullDiskIsAFailureAClosedPipeIsNot) {
  Fixture f;
  f.server.On("GET", "/ui/topics", FakeResponse{200, R"([{"name":"a"}])"});
  for (const char* args : {"topics", "topics --json"}) {
    SCOPED_TRACE(args);
    RunResult run =
        RunShell(f.home, std::string("exec timeout 60 kubectl-vn ") + args + " > /dev/full");
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.err, "error writing to standard output: No space left on device\n");
  }

  // A reader that stops early: far more output than a pipe holds, read one byte of.
  std::string big = "[";
  for (int i = 0; i < 20000; ++i) big += R"({"name":"topic-name-of-some-length"},)";
  big.back() = ']';
  f.server.On("GET", "/ui/topics", FakeResponse{200, big});
  RunResult run = RunShell(f.home, "kubectl-vn topics --json | head -c 1 > /dev/null");
  EXPECT_EQ(run.err, "");
}

TEST(PromptTest, AnEndlessAnswerLineEndsThePrompt) {
  Fixture f;
  f.server.On("GET", "/ui/topics",
              FakeResponse{200,
                           R"([{"name":"a","partition_count":1,"replication_factor":1}])",
                           "application/json",
                           {{"Link", "<" + f.server.url() + "/ui/topics?page=2>; rel=\"last\""}}});
  MeasuredRun measured = RunMeasured(f.home, {"topics"}, {.stdin_path = "/dev/zero"});
  EXPECT_EQ(measured.run.exit_status, 0);
  EXPECT_THAT(measured.run.out, HasSubstr("Show next page? (2 of 2)> "));
  EXPECT_EQ(measured.run.err,
            Failure("Varnis API request failed:\nCould not read from input: the answer is longer "
                    "than 65536 bytes"));
  EXPECT_LT(measured.max_rss_kib, 100 * 1024);
}

TEST(UrlTest, APasswordInTheAddressIsNeverShown) {
  // Refused connection: the failure names the address.
  PluginHome refused;
  int port = ClosedPort();
  refused.WriteScramConfig("http://user:s3cret@127.0.0.1:" + std::to_string(port));
  RunResult failed = refused.Run({"topics"});
  EXPECT_THAT(failed.err, HasSubstr("Get \"http://user:xxxxx@127.0.0.1:" + std::to_string(port) +
                                    "/ui/topics?mode=cli&page=1\": "));
  EXPECT_THAT(failed.err, Not(HasSubstr("s3cret")));

  // A traced exchange with a live server.
  FakeHttpServer server;
  server.On("GET", "/ui/topics", FakeResponse{200, "[]"});
  PluginHome traced;
  traced.WriteScramConfig("http://user:s3cret@" + server.url().substr(7));
  RunResult run = traced.Run({"topics"}, "", {{"ORBCTL_TRACE", "true"}, {"NIMBRA_TRACE", "true"}});
  EXPECT_THAT(run.out, HasSubstr("No topics found."));
  EXPECT_THAT(run.err, HasSubstr("REQUEST:"));
  EXPECT_THAT(run.out + run.err, Not(HasSubstr("s3cret")));

  // The registry's log lines: its address and the curl line that repeats the request.
  server.On("GET", "/groups/default/artifacts", FakeResponse{200, R"({"artifacts":[],"count":0})"});
  const std::string with_password = "http://user:s3cret@" + server.url().substr(7);
  traced.WriteFile("plugins/varnis/config.json",
                   R"({"auth-type":"scram-sha-512","authentication":"dXNlcjpwYXNz",)"
                   R"("endpoints":{"api-url":")" +
                       with_password + R"(","schema-reg-url":")" + with_password + R"("}})");
  RunResult schemas = traced.Run({"schemas", "--trace", "info"});
  EXPECT_EQ(schemas.err, "");
  EXPECT_THAT(schemas.out, HasSubstr("Schemas API endpoint : http://user:xxxxx@"));
  EXPECT_THAT(schemas.out, HasSubstr(" http://user:xxxxx@" + server.url().substr(7) +
                                     "/groups/default/artifacts?limit=500\n"));
  EXPECT_THAT(schemas.out + schemas.err, Not(HasSubstr("s3cret")));
}

}  // namespace
}  // namespace vn::testing
