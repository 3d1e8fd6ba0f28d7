/*
 * Runs the `topics` and `topic` commands against a local fake HTTP server and compares what they
 * print, and mostly what they request, with exact text. A test first builds a Fixture, which
 * points a plug-in home at the server, then registers answers with On, and only then calls Run,
 * because the command sends its requests during that call. The helper functions build the JSON
 * answers and the matching expected tables from the same fixed numbers, so the two sides have to
 * be changed together. Failures are recognised by the text on standard error, since even refused
 * commands are expected to exit with 0.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "fakes/fake_http_server.h"

namespace vn::testing {
namespace {

using ::testing::HasSubstr;

// The complete header value, scheme word included, because the tests compare the Authorization
// header as a whole.
constexpr char kBasicAuth[] = "Basic dXNlcjpwYXNz";
// Passed as the third argument of Run to turn colours on. Tests that leave it out expect output
// without escape sequences.
const std::map<std::string, std::string> kColors = {{"NIMBRA_COLOR", "true"}};

// The member order matters: the server is constructed, and so has its port, before the constructor
// body writes its address into the configuration. On destruction the home goes first and the
// server last.
struct Fixture {
  FakeHttpServer server;
  PluginHome home;
  // `extra_members` is raw text for the stored configuration, so a non-empty value brings its own
  // trailing comma and line break, as in `"operator-based": true,`.
  explicit Fixture(const std::string& extra_members = "") {
    home.WriteScramConfig(server.url(), extra_members);
  }
};

// The arguments are pasted into the JSON without escaping, so a quote or backslash in one would
// break the answer. The counts 3 and 2 are the ones PageTable prints.
std::string TopicEntry(const std::string& name, const std::string& state,
                       const std::string& message = "") {
  return R"({"name":")" + name +
         R"(","partition_count":3,"replication_factor":2,"status":{"state":")" + state +
         R"(","message":")" + message + R"("}})";
}

// The "next" link names page 2 whichever page carries it. The three-page test still expects page 3
// after page 2, so it passes only if the command counts up to the "last" page instead of following
// "next".
std::string LastPageLink(const std::string& url, int last) {
  return "<" + url + "/ui/topics?page=2>; rel=\"next\", <" + url +
         "/ui/topics?page=" + std::to_string(last) + ">; rel=\"last\"";
}

// Answers /ui/topics with one topic named after the requested page: "p1", "p2", "p3".
void ServeThreePages(FakeHttpServer& server) {
  // Built once and captured by value: the handler runs on the server's thread after this function
  // has returned, when a reference to the local string would dangle.
  std::string link = LastPageLink(server.url(), 3);
  server.On("GET", "/ui/topics", [link](const RecordedRequest& request) {
    // Skips the five characters of "page=" and takes one digit: in "mode=cli&page=2" the match is
    // at 9, so the character at 14, "2", is used. Page 10 would be read as page 1.
    std::string page = request.query.substr(request.query.find("page=") + 5, 1);
    return FakeResponse{
        200, "[" + TopicEntry("p" + page, "Ready") + "]", "application/json", {{"Link", link}}};
  });
}

// The table of one page holding one Ready topic whose name is 4 characters at most.
std::string PageTable(const std::string& name) {
  // The first column is as wide as its header plus a gap of three, 4 + 3 = 7, so "p1" is followed
  // by five spaces and "app1" by three. A longer name would widen the header line too, and above 7
  // characters the unsigned subtraction would wrap around.
  return "Name   Partition Count   Replication Factor   Status   Message   \n" + name +
         std::string(7 - name.size(), ' ') +
         "3                 2                    Ready    Topic is Ready   \n";
}

TEST(TopicsTest, ThreePagesAnsweredNoAtTheSecondPageQuestion) {
  Fixture f;
  ServeThreePages(f.server);
  RunResult run = f.home.Run({"topics"}, "n\n");
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.err, "");
  // The prompt names the page it offers, not the one just shown, and the given answer is part of
  // the expected output. Declining still ends with OK.
  EXPECT_EQ(run.out, PageTable("p1") + "Show next page? (2 of 3)> n\nOK\n");
  auto requests = f.server.requests();
  // ASSERT stops the test here when the count is wrong; with EXPECT the indexing below could read
  // past the end of the vector.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Line(), "GET /ui/topics?mode=cli&page=1");
  EXPECT_EQ(requests[0].Header("Authorization"), kBasicAuth);
}

TEST(TopicsTest, EveryPageOnYesOrTheDefaultAnswer) {
  Fixture f;
  ServeThreePages(f.server);
  // Two answers: "y" for page 2, then an empty line that takes the default for page 3. After the
  // last page there is no further question, so no third answer is needed.
  RunResult run = f.home.Run({"topics"}, "y\n\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, PageTable("p1") + "Show next page? (2 of 3)> y\n" + PageTable("p2") +
                         "Show next page? (3 of 3)> \n" + PageTable("p3") + "OK\n");
  auto requests = f.server.requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[1].query, "mode=cli&page=2");
  EXPECT_EQ(requests[2].query, "mode=cli&page=3");
}

TEST(TopicsTest, FilterAndInternalAreSent) {
  Fixture f;
  // Without a Link header the answer counts as the only page, so no prompt is expected and Run
  // needs no input.
  f.server.On("GET", "/ui/topics", FakeResponse{200, "[" + TopicEntry("app1", "Ready") + "]"});
  RunResult run = f.home.Run({"topics", "--filter", "app*", "-i"});
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, PageTable("app1") + "OK\n");
  ASSERT_EQ(f.server.requests().size(), 1u);
  // The parameters are expected in alphabetical order whatever the order of the flags, and the
  // asterisk percent-encoded as %2A.
  EXPECT_EQ(f.server.requests()[0].query,
            "include_internal=true&mode=cli&page=1&topic_filter=app%2A");
}

TEST(TopicsTest, JsonAsksForOnePageOfAThousandAndPrintsItAsReceived) {
  Fixture f;
  // The spaces inside the brackets would be lost if the command parsed the list and wrote it out
  // again, so they show that the body is passed through unchanged.
  std::string answer = "[ " + TopicEntry("t1", "Ready") + " ]";
  // The Link header announces three pages and Run supplies a "y", yet one request and no prompt
  // are expected: JSON output does not page.
  f.server.On(
      "GET", "/ui/topics",
      FakeResponse{200, answer, "application/json", {{"Link", LastPageLink(f.server.url(), 3)}}});
  RunResult run = f.home.Run({"topics", "--json"}, "y\n");
  EXPECT_EQ(run.err, "");
  // Just a line break is added to the body. An OK line would make the output invalid as JSON.
  EXPECT_EQ(run.out, answer + "\n");
  ASSERT_EQ(f.server.requests().size(), 1u);
  EXPECT_EQ(f.server.requests()[0].query, "mode=cli&page=1&per_page=1000");
}

// The body goes out as it arrives only when the answer is a success: a refusal's body is read
// as its message, and nothing of it reaches the output.
TEST(TopicsTest, JsonOfARefusalPrintsOnlyTheFailure) {
  Fixture f;
  f.server.On("GET", "/ui/topics",
              FakeResponse{500, R"({"message":"broker down"})", "application/json"});
  RunResult run = f.home.Run({"topics", "--json"});
  EXPECT_EQ(run.out, "");
  EXPECT_THAT(run.err, ::testing::StartsWith("FAILED\n"));
  EXPECT_THAT(run.err, ::testing::HasSubstr("broker down"));
}

// Text after the list: the fast reader gives up at the end, after it has measured every row,
// and the general reader (which ignores what follows the first value) reads the page again.
// Each topic is still shown once, in columns as wide as before.
TEST(TopicsTest, AListThatOnlyTheGeneralReaderTakesIsShownOnce) {
  Fixture f;
  f.server.On("GET", "/ui/topics",
              FakeResponse{200, "[" + TopicEntry("t1", "Ready") + "," +
                                    TopicEntry("longer-name", "Ready") + "] trailing"});
  RunResult run = f.home.Run({"topics"});
  EXPECT_EQ(run.err, "");
  // The longest name has 11 characters, which with the gap of three makes a column of 14, so "t1"
  // is followed by twelve spaces.
  EXPECT_EQ(run.out,
            "Name          Partition Count   Replication Factor   Status   Message   \n"
            "t1            3                 2                    Ready    Topic is Ready   \n"
            "longer-name   3                 2                    Ready    Topic is Ready   \n"
            "OK\n");
}

TEST(TopicsTest, EmptyFirstPage) {
  // A JSON null is treated like an empty list. In both cases the table header is left out and the
  // notice comes after OK.
  for (const char* answer : {"[]", "null"}) {
    SCOPED_TRACE(answer);
    // A new fixture for each answer starts with a fresh server, so neither routes nor recorded
    // requests carry over.
    Fixture f;
    f.server.On("GET", "/ui/topics", FakeResponse{200, answer});
    RunResult run = f.home.Run({"topics"});
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "OK\nNo topics found.\n");
  }
}

// For Ready the server's own message ("server text") is replaced by a fixed one, while other
// states keep theirs. A state the command doesn't know, such as "Deleting", is shown as Unknown
// but its message remains.
TEST(TopicsTest, StatesAndReadyMessage) {
  Fixture f;
  std::string answer = "[" + TopicEntry("a", "Ready", "server text") + "," +
                       TopicEntry("b", "NotReady", "broker down") + "," +
                       TopicEntry("c", "Deleting", "going") + "]";
  f.server.On("GET", "/ui/topics", FakeResponse{200, answer});
  RunResult run = f.home.Run({"topics"});
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "Name   Partition Count   Replication Factor   Status     Message   \n"
            "a      3                 2                    Ready      Topic is Ready   \n"
            "b      3                 2                    NotReady   broker down   \n"
            "c      3                 2                    Unknown    going   \n"
            "OK\n");
}

TEST(TopicsTest, StateColours) {
  // Pairs the state as sent with the cell as shown. The last two rows fall back to Unknown:
  // "Deleting" is not a known state, and "ready" shows that the comparison respects case.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Ready", "\x1b[32mReady\x1b[0m"},
      {"Updating", "\x1b[36mUpdating\x1b[0m"},
      {"Unmanaged", "\x1b[35mUnmanaged\x1b[0m"},
      {"NotReady", "\x1b[91mNotReady\x1b[0m"},
      {"Paused", "\x1b[94mPaused\x1b[0m"},
      {"Pending", "\x1b[97mPending\x1b[0m"},
      {"NoCrPresent", "\x1b[97mNoCrPresent\x1b[0m"},
      {"Unknown", "\x1b[95mUnknown\x1b[0m"},
      {"Deleting", "\x1b[95mUnknown\x1b[0m"},
      {"ready", "\x1b[95mUnknown\x1b[0m"},
  };
  Fixture f;
  std::string answer = "[";
  for (const auto& [state, shown] : cases) {
    // A size above 1 means that something already follows the opening bracket, so the first entry
    // gets no comma.
    if (answer.size() > 1) answer += ",";
    answer += TopicEntry("t-" + state, state);
  }
  f.server.On("GET", "/ui/topics", FakeResponse{200, answer + "]"});
  RunResult run = f.home.Run({"topics"}, "", kColors);
  EXPECT_EQ(run.err, "");
  for (const auto& [state, shown] : cases) {
    SCOPED_TRACE(state);
    // The row's first cell is highlighted; the state cell follows the two number columns.
    EXPECT_THAT(run.out, HasSubstr("\x1b[36;1mt-" + state + "\x1b[0m"));
    // The spaces around the cell are part of the check: padding must lie outside the colour codes,
    // so that the escape sequences neither count towards the column width nor enclose the blanks.
    EXPECT_THAT(run.out, HasSubstr("   " + shown + " "));
  }
  EXPECT_THAT(run.out, HasSubstr("\x1b[32;1mOK\x1b[0m\n"));
}

// The error goes to standard error and the usage text to standard output. The arguments are
// refused before anything is sent, and the exit status is still 0.
TEST(TopicsTest, PositionalArgumentIsIncorrectUsage) {
  Fixture f;
  RunResult run = f.home.Run({"topics", "t1"});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.err, "FAILED\nIncorrect usage.\n\n");
  EXPECT_THAT(run.out, HasSubstr("kubectl vn topics [--filter FILTER] [--internal] [--json]"));
  EXPECT_TRUE(f.server.requests().empty());
}

TEST(TopicsTest, ApiErrorOnALaterPageKeepsEarlierPages) {
  Fixture f;
  std::string link = LastPageLink(f.server.url(), 2);
  f.server.On("GET", "/ui/topics", [link](const RecordedRequest& request) {
    // The whole query is compared, so just the first page succeeds and any other request gets the
    // 500.
    if (request.query == "mode=cli&page=1")
      return FakeResponse{
          200, "[" + TopicEntry("p1", "Ready") + "]", "application/json", {{"Link", link}}};
    return FakeResponse{500, R"({"message":"listing failed"})"};
  });
  RunResult run = f.home.Run({"topics"}, "y\n");
  // The page already printed stays, but no OK follows, since the run ended in a failure.
  EXPECT_EQ(run.out, PageTable("p1") + "Show next page? (2 of 2)> y\n");
  EXPECT_EQ(run.err,
            "FAILED\nVarnis API request failed:\nError response from server. Status code: 500. "
            "listing failed\n\n");
  // One request per page: the failed one is not repeated.
  EXPECT_EQ(f.server.requests().size(), 2u);
}

TEST(TopicsTest, RealKubectlRunsThePlugin) {
  Fixture f;
  f.server.On("GET", "/ui/topics", FakeResponse{200, "[" + TopicEntry("p1", "Ready") + "]"});
  // Here kubectl is started and has to find the plug-in for "vn" itself, which the other tests
  // bypass by running it through the harness directly.
  RunResult run = f.home.RunProgram({"kubectl", "vn", "topics"}, "", {});
  // 127 is the shell's customary status for a command that was not found. GTEST_SKIP returns from
  // the test, so the checks below do not run without kubectl.
  if (run.exit_status == 127 || run.err.find("spawn failed") != std::string::npos)
    GTEST_SKIP() << "kubectl is not installed";
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.out, PageTable("p1") + "OK\n");
  ASSERT_EQ(f.server.requests().size(), 1u);
  EXPECT_EQ(f.server.requests()[0].Line(), "GET /ui/topics?mode=cli&page=1");
}

// The two member names are parameters because instances spell them differently. `configs` is
// pasted in after the partition array, so it must be empty or start with its own comma.
std::string TopicDetail(const std::string& in_sync_member, const std::string& partition_member,
                        const std::string& configs) {
  std::string partitions;
  // Measured against the replicas [0,1,2], partition 0 is one short, partition 1 two short and
  // partition 2 complete, which gives the colour test its three cases.
  const char* in_sync[] = {"[0,1]", "[0]", "[0,1,2]"};
  for (int i = 0; i < 3; ++i) {
    if (i > 0) partitions += ",";
    partitions += R"({"topic_name":"t1",")" + partition_member + "\":" + std::to_string(i) +
                  R"(,"leader":)" + std::to_string(i) + R"(,"replicas":[0,1,2],")" +
                  in_sync_member + "\":" + in_sync[i] + "}";
  }
  return R"({"name":"t1","partition_count":3,"replication_factor":3,"partition_summaries":[)" +
         partitions + "]" + configs + "}";
}

constexpr char kMinInSync[] =
    R"(,"configs":[{"name":"min.insync.replicas","value":"2"},{"name":"retention.ms","value":"1000"}])";

// The expected text for TopicDetail combined with kMinInSync. The answer has no "is_internal"
// member, which is shown as false.
constexpr char kTopicOut[] =
    "Details for topic t1\n"
    "Topic name   Internal?   Partition count   Replication factor   \n"
    "t1           false       3                 3   \n"
    "\n"
    "Partition details for topic t1\n"
    "Partition ID   Leader   Replicas   In-sync   \n"
    "0              0        [0 1 2]    [0 1]   \n"
    "1              1        [0 1 2]    [0]   \n"
    "2              2        [0 1 2]    [0 1 2]   \n"
    "\n"
    "Configuration parameters for topic t1\n"
    "Name                  Value   \n"
    "min.insync.replicas   2   \n"
    "retention.ms          1000   \n"
    "OK\n";

TEST(TopicTest, PartitionMembersOfOlderAndOperatorBasedInstances) {
  struct Case {
    std::string stored;
    std::string in_sync_member;
    std::string partition_member;
  };
  // A missing setting must behave like false, so the first two rows expect the same member names.
  // If the command read the wrong names, the in-sync lists would not match kTopicOut.
  const Case cases[] = {
      {"", "inSyncReplicas", "partition_id"},
      {"  \"operator-based\": false,\n", "inSyncReplicas", "partition_id"},
      {"  \"operator-based\": true,\n", "in_sync_replicas", "id"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    Fixture f(c.stored);
    f.server.On("GET", "/ui/topics/t1",
                FakeResponse{200, TopicDetail(c.in_sync_member, c.partition_member, kMinInSync)});
    RunResult run = f.home.Run({"topic", "t1"});
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, kTopicOut);
    ASSERT_EQ(f.server.requests().size(), 1u);
    EXPECT_EQ(f.server.requests()[0].Line(), "GET /ui/topics/t1");
    EXPECT_EQ(f.server.requests()[0].Header("Authorization"), kBasicAuth);
  }
}

TEST(TopicTest, InSyncColourFollowsReplicasAndMinimum) {
  struct Case {
    std::string configs;
    std::string short_list;  // [0 1], one short of three replicas
    std::string shorter;     // [0]
  };
  // With a minimum of 2, two in-sync replicas are not below it and give yellow, while one gives
  // red. With a minimum of 0 nothing can fall below it, so one in-sync replica is also just
  // yellow.
  const Case cases[] = {
      // min.insync.replicas 2: [0 1] is advisory, [0] below the minimum.
      {kMinInSync, "\x1b[33;1m[0 1]\x1b[0m", "\x1b[31;1m[0]\x1b[0m"},
      // Without the setting (or with a value that is no number) the minimum is 0.
      {"", "\x1b[33;1m[0 1]\x1b[0m", "\x1b[33;1m[0]\x1b[0m"},
      {R"(,"configs":[{"name":"min.insync.replicas","value":"two"}])", "\x1b[33;1m[0 1]\x1b[0m",
       "\x1b[33;1m[0]\x1b[0m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.configs);
    Fixture f;
    f.server.On("GET", "/ui/topics/t1",
                FakeResponse{200, TopicDetail("inSyncReplicas", "partition_id", c.configs)});
    RunResult run = f.home.Run({"topic", "t1"}, "", kColors);
    EXPECT_EQ(run.err, "");
    // The match starts in the uncoloured replicas column and runs to the end of the row, so it
    // shows that the in-sync cell alone is coloured and that the trailing gap follows the reset
    // code.
    EXPECT_THAT(run.out, HasSubstr("[0 1 2]    " + c.short_list + "   \n"));
    EXPECT_THAT(run.out, HasSubstr("[0 1 2]    " + c.shorter + "   \n"));
    EXPECT_THAT(run.out, HasSubstr("[0 1 2]    \x1b[32;1m[0 1 2]\x1b[0m   \n"));
  }
}

TEST(TopicTest, NoConfigurationAndEmptyLists) {
  Fixture f;
  // The partition carries nothing but a leader: its missing number is shown as 0 and its missing
  // lists as []. With no configs member, a single sentence replaces the configuration table.
  f.server.On("GET", "/ui/topics/t2",
              FakeResponse{200, R"({"name":"t2","is_internal":true,"partition_count":1,)"
                                R"("replication_factor":1,"partition_summaries":[{"leader":4}]})"});
  RunResult run = f.home.Run({"topic", "--name", "t2"});
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "Details for topic t2\n"
            "Topic name   Internal?   Partition count   Replication factor   \n"
            "t2           true        1                 1   \n"
            "\n"
            "Partition details for topic t2\n"
            "Partition ID   Leader   Replicas   In-sync   \n"
            "0              4        []         []   \n"
            "\n"
            "No configuration parameters for topic t2\n"
            "OK\n");
}

TEST(TopicTest, NameFlagWinsOverPositionalName) {
  Fixture f;
  // Just the flagged name has a route. A request for "positional" would get the fake server's 599
  // answer and fail the checks.
  f.server.On("GET", "/ui/topics/flagged", FakeResponse{200, R"({"name":"flagged"})"});
  RunResult run = f.home.Run({"topic", "positional", "-n", "flagged", "--json"});
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "{\"name\":\"flagged\"}\n");
  ASSERT_EQ(f.server.requests().size(), 1u);
  EXPECT_EQ(f.server.requests()[0].path, "/ui/topics/flagged");
}

TEST(TopicTest, MissingNameIsRefusedBeforeAnyRequest) {
  // The first element spells out its type so that the loop can deduce it for the whole list. The
  // second case shows that an empty name counts as a missing one.
  for (const auto& args : {std::vector<std::string>{"topic"}, {"topic", "--name", ""}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    Fixture f;
    RunResult run = f.home.Run(args);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "FAILED\nTopic name is required. Please specify the topic name, with or without a "
              "preceding '--name' flag.\n\n");
    EXPECT_TRUE(f.server.requests().empty());
  }
}

TEST(TopicTest, ApiErrorIsReported) {
  Fixture f;
  // The message in the body is expected to be appended to the status code in the error text.
  f.server.On("GET", "/ui/topics/nope", FakeResponse{404, R"({"message":"Topic nope not found"})"});
  RunResult run = f.home.Run({"topic", "nope"});
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "FAILED\nVarnis API request failed:\nError response from server. Status code: 404. "
            "Topic nope not found\n\n");
}

TEST(TopicTest, CompletesTopicNamesForTheNameFlag) {
  Fixture f;
  f.server.On("GET", "/ui/topics",
              FakeResponse{200, "[" + TopicEntry("orders", "Ready") + "," +
                                    TopicEntry("orders-dlq", "Ready") + "]"});
  RunResult run = f.home.Run({"topic", "--name", "ord", "--autocomplete"});
  EXPECT_EQ(run.err, "");
  // Names are separated by spaces, with one after the last, and no OK is printed, because the
  // shell would take it for another candidate.
  EXPECT_EQ(run.out, "orders orders-dlq ");
  ASSERT_EQ(f.server.requests().size(), 1u);
  // The typed prefix "ord" becomes the filter "ord*", so the server does the matching. No page
  // number is sent.
  EXPECT_EQ(f.server.requests()[0].query, "mode=cli&topic_filter=ord%2A");

  // Another flag completes nothing and sends nothing.
  f.server.ClearRequests();
  // ClearRequests drops the records but keeps the route, so the empty list checked below means
  // that this second run sent nothing.
  RunResult other = f.home.Run({"topic", "--json", "--autocomplete"});
  EXPECT_EQ(other.out, "");
  EXPECT_TRUE(f.server.requests().empty());
}

}  // namespace
}  // namespace vn::testing
