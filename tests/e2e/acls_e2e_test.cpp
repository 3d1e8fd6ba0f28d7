/*
 * Runs the acls command end to end against a fake HTTP server. A Fixture writes a plug-in
 * configuration that points at its own server; a test then registers the reply, runs the command
 * with its arguments and typed input, and compares both output streams and the recorded requests.
 * The reply has to be registered before Run(). Tests of refused commands register none and check
 * that no request was sent.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/harness.h"
#include "fakes/fake_http_server.h"

namespace vn::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

struct Fixture {
  FakeHttpServer server;
  PluginHome home;
  // With false the "operator-based" line is left out of the configuration altogether, and the
  // command then refuses to run as unsupported.
  explicit Fixture(bool operator_based = true) {
    home.WriteScramConfig(server.url(), operator_based ? "  \"operator-based\": true,\n" : "");
  }
};

// Keeps the order in which the server recorded the requests, so paging tests can check the
// sequence.
std::vector<std::string> Lines(const FakeHttpServer& server) {
  std::vector<std::string> lines;
  for (const RecordedRequest& request : server.requests()) lines.push_back(request.Line());
  return lines;
}

// The exact error text for one failure, including the blank line that closes it.
std::string Failure(const std::string& message) { return "FAILED\n" + message + "\n\n"; }

// The two bindings differ in every column, so a swapped or repeated field would show in the table.
// The adjacent literals join into one line of JSON, which the --json test expects back unchanged.
constexpr char kBindings[] =
    R"([{"pattern":{"resource_type":"TOPIC","name":"orders","pattern_type":"LITERAL"},)"
    R"("entry":{"principal":"User:alice","host":"*","operation":"READ",)"
    R"("permission_type":"ALLOW"}},)"
    R"({"pattern":{"resource_type":"GROUP","name":"app-","pattern_type":"PREFIXED"},)"
    R"("entry":{"principal":"User:bob","host":"10.0.0.1","operation":"ALL",)"
    R"("permission_type":"DENY"}}])";

// Each column but the last is as wide as its longest cell plus three spaces: "Resource type" has
// 13 characters, so TOPIC is followed by 11 spaces. Cells in the last column are not padded to the
// heading, but still get the three spaces.
constexpr char kTable[] =
    "Resource type   Name     Pattern type   Principal    Host       Operation   Permission "
    "type   \n"
    "TOPIC           orders   LITERAL        User:alice   *          READ        ALLOW   \n"
    "GROUP           app-     PREFIXED       User:bob     10.0.0.1   ALL         DENY   \n";

TEST(AclsTest, FiltersBecomeQueryParameters) {
  struct Case {
    std::vector<std::string> args;
    std::string query;
  };
  // Parameters appear sorted by name and percent-encoded, so the colon in User:alice becomes %3A.
  // A principal is not a resource type, which is why it can be combined with --cluster.
  const Case cases[] = {
      {{"acls"}, "page=1"},
      {{"acls", "--topic", "t1", "--match"},
       "page=1&resource_name=t1&resource_pattern_type=match&resource_type=topic"},
      {{"acls", "--cluster"}, "page=1&resource_type=cluster"},
      {{"acls", "-c", "-p", "User:alice"}, "page=1&principal=User%3Aalice&resource_type=cluster"},
      {{"acls", "--principal", "User:alice"}, "page=1&principal=User%3Aalice"},
      {{"acls", "-g", "g1"}, "page=1&resource_name=g1&resource_type=group"},
      {{"acls", "-x", "tx1"}, "page=1&resource_name=tx1&resource_type=transactional_id"},
      {{"acls", "--delegation-token", "tok"},
       "page=1&resource_name=tok&resource_type=delegation_token"},
      // An empty filter value does not count as a filter.
      {{"acls", "--topic", "", "--group", "g1"}, "page=1&resource_name=g1&resource_type=group"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    // A new server for each case keeps the request count below to this run alone.
    Fixture f;
    f.server.On("GET", "/admin/acls", FakeResponse{200, kBindings});
    RunResult run = f.home.Run(c.args);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, std::string(kTable) + "OK\n");
    // ASSERT stops here on a wrong count, since the next lines index the first request.
    ASSERT_EQ(f.server.requests().size(), 1u);
    EXPECT_EQ(f.server.requests()[0].path, "/admin/acls");
    EXPECT_EQ(f.server.requests()[0].query, c.query);
  }
}

TEST(AclsTest, PagesWithTheNextPageQuestion) {
  Fixture f;
  // Both pages get the same body and header. The page number in the rel="last" link supplies the
  // total in "(2 of 2)", and having reached that page the command asks no further question.
  f.server.On("GET", "/admin/acls", [](const RecordedRequest&) {
    return FakeResponse{200,
                        kBindings,
                        "application/json",
                        {{"Link", R"(<http://h/admin/acls?page=2>; rel="last")"}}};
  });
  RunResult run = f.home.Run({"acls"}, "y\n");
  EXPECT_EQ(run.err, "");
  // Each page is its own table under the same headings.
  EXPECT_EQ(run.out, std::string(kTable) + "Show next page? (2 of 2)> y\n" + kTable + "OK\n");
  EXPECT_THAT(Lines(f.server), ElementsAre("GET /admin/acls?page=1", "GET /admin/acls?page=2"));
}

TEST(AclsTest, JsonAsksForOneLargePageAndPrintsItAsReceived) {
  Fixture f;
  // The header announces a second page and a "y" is waiting as input, yet neither may cause
  // another request or a question. The body is printed as received plus a line end, without the
  // closing OK.
  f.server.On("GET", "/admin/acls",
              FakeResponse{200,
                           kBindings,
                           "application/json",
                           {{"Link", R"(<http://h/admin/acls?page=2>; rel="last")"}}});
  RunResult run = f.home.Run({"acls", "--topic", "t1", "--json"}, "y\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, std::string(kBindings) + "\n");
  EXPECT_THAT(Lines(f.server), ElementsAre("GET /admin/acls?page=1&per_page=1000&resource_name=t1&"
                                           "resource_type=topic"));
}

TEST(AclsTest, EmptyList) {
  Fixture f;
  f.server.On("GET", "/admin/acls", FakeResponse{200, "[]"});
  RunResult run = f.home.Run({"acls"});
  EXPECT_EQ(run.err, "");
  // With no entries the headings are left out and OK comes before the message, whereas after a
  // table it comes last.
  EXPECT_EQ(run.out, "OK\nNo ACLs found.\n");
}

TEST(AclsTest, NameIsInTheTableContentHeaderColour) {
  Fixture f;
  f.server.On("GET", "/admin/acls", FakeResponse{200, kBindings});
  RunResult run = f.home.Run({"acls"}, "", {{"NIMBRA_COLOR", "true"}});
  EXPECT_EQ(run.err, "");
  // The padding stands outside the colour codes and is counted without them: TOPIC still gets 11
  // spaces and orders 3, as in the plain table.
  EXPECT_THAT(run.out, HasSubstr("\x1b[36;1mTOPIC\x1b[0m           \x1b[36;1morders\x1b[0m   "));
}

TEST(AclsTest, RefusalsSendNothing) {
  struct Case {
    bool operator_based;
    std::vector<std::string> args;
    std::string err;
  };
  const std::string single = Failure("Specify at most one resource type filter.");
  // No reply is registered, as the refusal must come before any request. The two-filter command
  // appears with both settings of operator_based to show which check wins: without the setting,
  // the version message hides the filter error.
  const Case cases[] = {
      {false, {"acls"}, Failure("This command is supported in Varnis v10.0 and later.")},
      // The version check comes before every other.
      {false,
       {"acls", "--topic", "t1", "--group", "g1"},
       Failure("This command is supported in Varnis v10.0 and later.")},
      {true, {"acls", "--topic", "t1", "--group", "g1"}, single},
      {true, {"acls", "--cluster", "--txnid", "x1"}, single},
      {true, {"acls", "-d", "tok", "-x", "x1", "-p", "User:a"}, single},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Fixture f(c.operator_based);
    RunResult run = f.home.Run(c.args);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
    EXPECT_TRUE(f.server.requests().empty());
  }
}

TEST(AclsTest, PositionalArgumentIsIncorrectUsage) {
  Fixture f;
  RunResult run = f.home.Run({"acls", "extra"});
  // The reason goes to the error stream and the usage text to normal output, so the two are
  // checked separately.
  EXPECT_EQ(run.err, Failure("Incorrect usage."));
  EXPECT_THAT(run.out, HasSubstr("kubectl vn acls [--cluster] [--topic TOPIC_NAME]"));
  EXPECT_TRUE(f.server.requests().empty());
}

TEST(AclsTest, ServerErrorIsReported) {
  Fixture f;
  // The "message" field of the JSON body is taken out and placed after the status code. Normal
  // output stays empty, without even an OK.
  f.server.On("GET", "/admin/acls", FakeResponse{403, R"({"message":"Not authorized"})"});
  RunResult run = f.home.Run({"acls"});
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, Failure("Varnis API request failed:\nError response from server. Status "
                             "code: 403. Not authorized"));
}

}  // namespace
}  // namespace vn::testing
