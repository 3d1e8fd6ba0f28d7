/*
 * Runs the consumer group commands of the plug-in against a fake HTTP server: listing, details,
 * offset reset and deletion. A test that should reach the server registers a canned answer, runs
 * the command line, with typed input where a question may come up, and compares the printed text,
 * in most cases along with the recorded requests. Tests for refused command lines check instead
 * that no request was recorded. The details and reset tests each share one canned answer, so their
 * table and JSON forms are checked against the same data.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/harness.h"
#include "e2e/admin_fixture.h"
#include "fakes/fake_http_server.h"

namespace vn::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Builds one page of the group list. The number of pages travels in the Link header, in the page
// parameter of the rel="last" address, and not in the body: with last_page 2 the plug-in can ask
// "(2 of 2)" after the first page.
FakeResponse Page(const std::string& body, int last_page) {
  return FakeResponse{200,
                      body,
                      "application/json",
                      {{"Link", "<http://h/admin/consumergroups?page=" + std::to_string(last_page) +
                                    ">; rel=\"last\""}}};
}

TEST(GroupsTest, PagesWithTheNextPageQuestion) {
  struct Case {
    std::string answer;
    std::string out;
    std::vector<std::string> sent;
  };
  // The answer from a pipe is echoed after the question; the second page's heading is empty.
  const std::string first = "Group ID   \ng1   \ng2   \nShow next page? (2 of 2)> ";
  // Answering no still ends with "OK", as stopping early is not an error. With no heading left to
  // print, the second page starts with a line of three blanks, the gap after an empty cell.
  const Case cases[] = {
      {"y\n",
       first + "y\n   \ng3   \nOK\n",
       {"GET /admin/consumergroups?page=1", "GET /admin/consumergroups?page=2"}},
      {"\n",
       first + "\n   \ng3   \nOK\n",  // the default answer is yes
       {"GET /admin/consumergroups?page=1", "GET /admin/consumergroups?page=2"}},
      {"n\n", first + "n\nOK\n", {"GET /admin/consumergroups?page=1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    Fixture f;
    // The answer depends on the query, so each page has its own groups. Both pages name 2 as the
    // last one, which is why no question follows the second.
    f.server.On("GET", "/admin/consumergroups", [](const RecordedRequest& request) {
      return request.query == "page=1" ? Page(R"(["g1","g2"])", 2) : Page(R"(["g3"])", 2);
    });
    RunResult run = f.home.Run({"groups"}, c.answer);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, c.out);
    // The whole list is compared, so an extra request or a different order would fail too.
    EXPECT_EQ(Sent(f.server), c.sent);
  }
}

TEST(GroupsTest, FilterJsonAndEmptyList) {
  struct Case {
    std::vector<std::string> args;
    std::string answer;
    std::string query;
    std::string out;
  };
  const Case cases[] = {
      {{"groups", "-f", "app*"},
       R"(["app1"])",
       "group_filter=app%2A&page=1",
       "Group ID   \napp1   \nShow next page? (2 of 3)> n\nOK\n"},
      // JSON mode asks for up to 1000 groups and never for a further page.
      {{"groups", "--filter", "/a.*/", "--json"},
       R"([ "a1" ])",
       "group_filter=%2Fa.%2A%2F&page=1&per_page=1000",
       "[ \"a1\" ]\n"},
      {{"groups"}, "[]", "page=1", "OK\nNo consumer groups found.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Fixture f;
    // Each row is told that there are three pages, so the JSON and empty rows show that the
    // question is left out although more pages are on offer.
    f.server.On("GET", "/admin/consumergroups", Page(c.answer, 3));
    RunResult run = f.home.Run(c.args, "n\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, c.out);
    EXPECT_THAT(Sent(f.server), ElementsAre("GET /admin/consumergroups?" + c.query));
  }
}

TEST(GroupsTest, PositionalArgumentIsIncorrectUsage) {
  Fixture f;
  // Unlike the group command, groups takes no plain argument; a filter has to be given with its
  // flag. The error goes to err and the usage to out.
  RunResult run = f.home.Run({"groups", "g1"});
  EXPECT_EQ(run.err, Failure("Incorrect usage."));
  EXPECT_THAT(run.out, HasSubstr("kubectl vn groups [--filter FILTER] [--json]"));
  EXPECT_TRUE(f.server.requests().empty());
}

// The data is out of order and incomplete on purpose for the merge. Partitions a/0 and t1/3 are
// assigned but have no offsets, b/1 has offsets but no member, and t1 lists partition 10 before 2,
// which tells sorting by number from sorting by text.
constexpr char kGroup[] =
    R"({"group_id":"g1","state":"Stable",)"
    R"("members":[{"consumer_id":"c-2","client_id":"app-2","host":"/10.0.0.2",)"
    R"("assignments":[{"topic":"t1","partition":3},{"topic":"a","partition":0}]},)"
    R"({"consumer_id":"c-1","client_id":"app-1","host":"/10.0.0.1",)"
    R"("assignments":[{"topic":"t1","partition":10},{"topic":"t1","partition":2}]}],)"
    R"("offsets":[{"topic":"t1","partition":10,"current_offset":5,"end_offset":12},)"
    R"({"topic":"t1","partition":2,"current_offset":0,"end_offset":4},)"
    R"({"topic":"b","partition":1,"current_offset":9,"end_offset":9}]})";

TEST(GroupTest, MergesOffsetsAndAssignmentsSortedByTopicThenPartition) {
  // The ID may be given plainly or by flag, and in the last form the flag wins over the plain
  // "other". Spelling out the type of the first element fixes the element type for the braced
  // lists after it.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"group", "g1"},
                                               {"group", "--group", "g1"},
                                               {"group", "-g", "g1"},
                                               {"group", "other", "--group", "g1"}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    Fixture f;
    f.server.On("GET", "/admin/consumergroups/g1", FakeResponse{200, kGroup});
    RunResult run = f.home.Run(args);
    EXPECT_EQ(run.err, "");
    // The lag is the end offset minus the current one: 12 - 5 = 7 for t1/10 and 9 - 9 = 0 for b/1.
    // A partition without offsets leaves both offset cells blank but shows a lag of 0, and one
    // without a member leaves the client, consumer and host blank. Partitions of t1 run 2, 3, 10.
    EXPECT_EQ(run.out,
              "Details for consumer group g1\n"
              "Group ID   State   \n"
              "g1         Stable   \n"
              "\n"
              "Topic   Partition   Current offset   End offset   Offset lag   Client   Consumer   "
              "Host   \n"
              "a       0                            0                         app-2    c-2        "
              "/10.0.0.2   \n"
              "b       1           9                9            0                                "
              "   \n"
              "t1      2           0                4            4            app-1    c-1        "
              "/10.0.0.1   \n"
              "t1      3                            0                         app-2    c-2        "
              "/10.0.0.2   \n"
              "t1      10          5                12           7            app-1    c-1        "
              "/10.0.0.1   \n"
              "OK\n");
    EXPECT_THAT(Sent(f.server), ElementsAre("GET /admin/consumergroups/g1"));
  }
}

TEST(GroupTest, JsonPrintsTheAnswerAsReceived) {
  Fixture f;
  f.server.On("GET", "/admin/consumergroups/g1", FakeResponse{200, kGroup});
  RunResult run = f.home.Run({"group", "g1", "--json"});
  EXPECT_EQ(run.err, "");
  // The body comes out untouched, so members and offsets keep the server's order and the merge and
  // sort of the table do not apply.
  EXPECT_EQ(run.out, std::string(kGroup) + "\n");
}

TEST(GroupTest, MissingIdIsRefusedWithoutHelp) {
  Fixture f;
  RunResult run = f.home.Run({"group"});
  // No help is printed here, whereas group-reset and group-delete print theirs along with the same
  // message.
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, Failure("Consumer group ID is required. Please specify the consumer group "
                             "ID, with or without a preceding '--group' flag."));
  EXPECT_TRUE(f.server.requests().empty());
}

TEST(GroupTest, ServerErrorIsReported) {
  Fixture f;
  f.server.On("GET", "/admin/consumergroups/g9",
              FakeResponse{404, R"({"message":"Group g9 not found"})"});
  RunResult run = f.home.Run({"group", "g9"});
  EXPECT_EQ(run.out, "");
  // The text after the status code is the message field of the JSON answer.
  EXPECT_EQ(run.err, Failure("Varnis API request failed:\nError response from server. Status "
                             "code: 404. Group g9 not found"));
}

// This is searched for as one piece in the help, so the two literals must join into a single line
// with one blank between them.
constexpr char kResetUsage[] =
    "kubectl vn group-reset [--group] GROUP_ID [--topic TOPIC_NAME] [--all-topics] --mode MODE "
    "--value VALUE [--dry-run] [--execute] [--json]";

TEST(GroupResetTest, RefusalsShowTheHelpAndSendNothing) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // Each row breaks one rule. Naming both a topic and all topics gives the same message as naming
  // neither. The mode is recognised in any case but quoted as typed, hence 'DateTime' in the
  // message. The value 2024-01-01 has no time part, while 2024-02-30T00:00:00Z has the right shape
  // but names a day that does not exist, so the calendar is checked as well.
  const Case cases[] = {
      {{"group-reset", "--all-topics", "--mode", "earliest"},
       "Consumer group ID is required. Please specify the consumer group ID, with or without a "
       "preceding '--group' flag."},
      {{"group-reset", "g1", "--topic", "t1", "--all-topics", "--mode", "latest"},
       "One of '--topic' or '--all-topics' flags must be specified, but not both."},
      {{"group-reset", "g1", "--mode", "latest"},
       "One of '--topic' or '--all-topics' flags must be specified, but not both."},
      {{"group-reset", "g1", "-t", "t1"}, "'--mode' flag is required."},
      {{"group-reset", "g1", "-t", "t1", "--mode", "newest"},
       "Mode 'newest' is incorrect. Use one of 'earliest', 'latest' or 'datetime'."},
      {{"group-reset", "g1", "-t", "t1", "-m", "DateTime"},
       "'--value' flag is required for mode 'DateTime'"},
      {{"group-reset", "g1", "-t", "t1", "-m", "datetime", "-v", "2024-01-01"},
       "Datetime value must conform to ISO8601 format 'YYYY-MM-DDTHH:mm:SS.sss[±hh:mm|Z]'."},
      {{"group-reset", "g1", "-t", "t1", "-m", "datetime", "-v", "2024-02-30T00:00:00Z"},
       "Datetime value must conform to ISO8601 format 'YYYY-MM-DDTHH:mm:SS.sss[±hh:mm|Z]'."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Fixture f;
    // The input holds a yes, so a command line that wrongly got past the checks would be confirmed
    // and not stopped by the question.
    RunResult run = f.home.Run(c.args, "y\n");
    EXPECT_EQ(run.err, Failure(c.message));
    // The help must be the very start of the output, which also shows that no question was printed
    // before it.
    EXPECT_THAT(run.out,
                StartsWith("NAME\n  group-reset - Reset the offsets for a consumer group.\n"));
    EXPECT_THAT(run.out, HasSubstr(kResetUsage));
    EXPECT_TRUE(f.server.requests().empty());
  }
}

// Previews and executed resets get this same answer, so their tables are equal and only the
// warning line tells them apart in the output.
constexpr char kResults[] =
    R"([{"topic":"t1","partition":0,"offset":42},{"topic":"t1","partition":1,"offset":7}])";
constexpr char kResultTable[] =
    "Topic   Partition   New offset   \n"
    "t1      0           42   \n"
    "t1      1           7   \n"
    "OK\n";
// Printed ahead of the table whenever the request went out without execute.
constexpr char kPreview[] = "*** PREVIEW ONLY - use '--execute' to execute the changes ***\n";
constexpr char kQuestion[] = "Do you want to commit the changes for group 'g1'? [y/N]> ";

// The question with the answer echoed as a pipe gives it (a bare line break when there is none).
std::string Asked(const std::string& answer) {
  return kQuestion + (answer.empty() ? "\n" : answer);
}

TEST(GroupResetTest, ConfirmationAndPreviewRules) {
  struct Case {
    std::vector<std::string> args;
    std::string answer;
    std::string body;
    std::string out;
  };
  // The question comes up only when neither --execute nor --dry-run is given, and only a yes then
  // adds "execute":true to the body. With both flags --dry-run wins. For --all-topics the topic
  // key is left out. The mode is sent in lower case, but the value goes out as typed, and for a
  // mode other than datetime it is not checked: "x" passes with LATEST. A time needs no fraction
  // and may carry an offset such as +05:30.
  const Case cases[] = {
      {{"group-reset", "g1", "--all-topics", "--mode", "earliest"},
       "n\n",
       R"({"mode":"earliest"})",
       Asked("n\n") + kPreview + kResultTable},
      {{"group-reset", "g1", "--all-topics", "--mode", "earliest"},
       "y\n",
       R"({"mode":"earliest","execute":true})",
       Asked("y\n") + kResultTable},
      {{"group-reset", "g1", "-a", "-m", "latest"},
       "",  // no answer: preview only
       R"({"mode":"latest"})",
       Asked("") + kPreview + kResultTable},
      {{"group-reset", "g1", "--topic", "t1", "--mode", "latest", "--execute", "--dry-run"},
       "",
       R"({"topic":"t1","mode":"latest"})",
       std::string(kPreview) + kResultTable},
      {{"group-reset", "g1", "--topic", "t1", "--mode", "latest", "--dry-run"},
       "",
       R"({"topic":"t1","mode":"latest"})",
       std::string(kPreview) + kResultTable},
      {{"group-reset", "--group", "g1", "-t", "t1", "-m", "LATEST", "-v", "x", "--execute"},
       "",
       R"({"topic":"t1","mode":"latest","value":"x","execute":true})",
       kResultTable},
      {{"group-reset", "g1", "--topic", "t1", "--mode", "DateTime", "--value",
        "2024-01-01T00:00:00.000Z", "--execute"},
       "",
       R"({"topic":"t1","mode":"datetime","value":"2024-01-01T00:00:00.000Z","execute":true})",
       kResultTable},
      {{"group-reset", "g1", "-t", "t1", "-m", "datetime", "-v", "2024-06-30T23:59:59+05:30",
        "--execute"},
       "",
       R"({"topic":"t1","mode":"datetime","value":"2024-06-30T23:59:59+05:30","execute":true})",
       kResultTable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args) + " " + c.answer);
    Fixture f;
    f.server.On("PATCH", "/admin/consumergroups/g1", FakeResponse{200, kResults});
    RunResult run = f.home.Run(c.args, c.answer);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, c.out);
    // A preview sends the PATCH too. Just the missing execute key keeps it from being a real
    // reset, so the exact body is the important check here.
    EXPECT_THAT(Sent(f.server), ElementsAre("PATCH /admin/consumergroups/g1 " + c.body));
  }
}

TEST(GroupResetTest, JsonPrintsTheAnswerWithoutPreviewWarning) {
  Fixture f;
  f.server.On("PATCH", "/admin/consumergroups/g1", FakeResponse{200, kResults});
  // With --dry-run there is no question, which would otherwise end up in front of the JSON.
  RunResult run =
      f.home.Run({"group-reset", "g1", "-t", "t1", "-m", "earliest", "--dry-run", "--json"});
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, std::string(kResults) + "\n");
  EXPECT_THAT(Sent(f.server), ElementsAre(R"(PATCH /admin/consumergroups/g1 )"
                                          R"({"topic":"t1","mode":"earliest"})"));
}

TEST(GroupDeleteTest, ConfirmationDecides) {
  struct Case {
    std::vector<std::string> args;
    std::string answer;
    bool deleted;
  };
  // Deleting needs an explicit yes: input that ends without an answer counts as no. With --force
  // nothing is asked, so the empty input of the last row does not matter.
  const Case cases[] = {
      {{"group-delete", "g1"}, "y\n", true},
      {{"group-delete", "g1"}, "n\n", false},
      {{"group-delete", "g1"}, "", false},
      {{"group-delete", "--group", "g1", "--force"}, "", true},
  };
  const std::string question = "Really delete consumer group 'g1'? [y/N]> ";
  // Gives the question followed by the echoed answer; with no answer only a line break follows, as
  // in Asked above.
  auto asked = [&](const std::string& answer) {
    return question + (answer.empty() ? "\n" : answer);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args) + " " + c.answer);
    Fixture f;
    // Registered for the cancelled rows as well, so a deletion sent by mistake would be answered
    // normally and the check on the recorded requests would catch it.
    f.server.On("DELETE", "/admin/consumergroups/g1", FakeResponse{204, ""});
    RunResult run = f.home.Run(c.args, c.answer);
    // Looks at the last argument only, so a new row has to keep --force at the end.
    bool forced = c.args.back() == "--force";
    if (c.deleted) {
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(run.out,
                (forced ? "" : asked(c.answer)) + "Consumer group g1 deleted successfully.\nOK\n");
      EXPECT_THAT(Sent(f.server), ElementsAre("DELETE /admin/consumergroups/g1"));
    } else {
      // A cancelled deletion prints no "OK"; the notice goes to err, which leaves the question
      // alone in out.
      EXPECT_EQ(run.out, asked(c.answer));
      EXPECT_EQ(run.err, "Delete canceled.\n");
      EXPECT_TRUE(f.server.requests().empty());
    }
  }
}

TEST(GroupDeleteTest, MissingIdIsRefusedWithHelp) {
  Fixture f;
  RunResult run = f.home.Run({"group-delete"});
  EXPECT_EQ(run.err, Failure("Consumer group ID is required. Please specify the consumer group "
                             "ID, with or without a preceding '--group' flag."));
  // The error goes to err and the help to out, so each is checked in its own stream.
  EXPECT_THAT(run.out, HasSubstr("kubectl vn group-delete [--group] GROUP_ID [--force]"));
  EXPECT_TRUE(f.server.requests().empty());
}

}  // namespace
}  // namespace vn::testing
