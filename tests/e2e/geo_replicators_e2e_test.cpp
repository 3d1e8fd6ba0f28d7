/*
 * Runs the geo-replicator commands of the command-line plug-in against a fake HTTP server and
 * checks both ends: the text printed and the exact request sent. The table tests for accepted
 * commands build a fresh Fixture per row, register the one answer the command should hit, run it,
 * then compare out, err and the recorded requests. Creation is covered first, then the commands
 * that change an existing replicator, then an error answer, and last the command lines refused for
 * their flags.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/admin_fixture.h"
#include "e2e/harness.h"
#include "fakes/fake_http_server.h"

namespace vn::testing {
namespace {

using ::testing::ElementsAre;

// Creation posts to this path, and the change tests append a replicator name to it. It is tied to
// dest-1, so a row for another destination has to spell out its own path.
constexpr char kReplicators[] = "/georeplication/destinationclusters/dest-1/georeplicators";

// The pieces join into one line of JSON with no break. The --json test compares against it byte
// for byte, so key order and spacing count.
constexpr char kCreated[] =
    R"({"name":"r1","status":"RUNNING","origin_bootstrap_servers":"b0:9092,b1:9092",)"
    R"("topics":[{"origin_topic_name":"a","destination_topic_name":"origin.a"},)"
    R"({"origin_topic_name":"b","destination_topic_name":"origin.b"}]})";

// A column is as wide as its longest cell plus three blanks, so "r1" is followed by 20 blanks
// under the 19-letter heading. The last column is not padded to that width; its cells just get the
// three blanks. The second table repeats the replicator name for each topic.
constexpr char kCreatedTables[] =
    "Geo-replicator details\n"
    "Geo-replicator name   Status    Origin bootstrap servers   \n"
    "r1                    RUNNING   b0:9092,b1:9092   \n"
    "\n"
    "Geo-replicated topics\n"
    "Geo-replicator name   Origin topic   Destination topic   \n"
    "r1                    a              origin.a   \n"
    "r1                    b              origin.b   \n"
    "OK\n";

TEST(GeoReplicatorCreateTest, SendsTheSplitTopicsAndTheOptionsAsTyped) {
  struct Case {
    std::vector<std::string> args;
    std::string body;
  };
  // A flag that is left out leaves its key out of the body too, rather than sending an empty
  // value: the first row has neither a prefix nor an offset.
  const Case cases[] = {
      {{"geo-replicator-create", "--destination", "dest-1", "--topics", "a,b"},
       R"({"topics":[{"name":"a"},{"name":"b"}]})"},
      // Pieces are kept as typed, blanks and empty ones included; the starting point too.
      {{"geo-replicator-create", "-d", "dest-1", "-t", "a, b,", "-p", "eu.", "-f", "Latest"},
       R"({"topics":[{"name":"a"},{"name":" b"},{"name":""}],"georeplicated_topic_prefix":"eu.",)"
       R"("initial_consumer_offset":"Latest"})"},
      {{"geo-replicator-create", "-d", "dest-1", "-t", "a", "--from", "EARLIEST"},
       R"({"topics":[{"name":"a"}],"initial_consumer_offset":"EARLIEST"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Fixture f;
    // The answer is the same for every row, so the tables must come from the server's reply and
    // not from the arguments: the last row asks for topic a alone and still prints a and b.
    f.server.On("POST", kReplicators, FakeResponse{201, kCreated});
    RunResult run = f.home.Run(c.args);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, kCreatedTables);
    // ElementsAre with one entry also proves that exactly one request was made. The body is
    // compared as text, so the order of its keys matters.
    EXPECT_THAT(Sent(f.server), ElementsAre(std::string("POST ") + kReplicators + " " + c.body));
  }
}

TEST(GeoReplicatorCreateTest, JsonPrintsTheAnswerAsReceived) {
  Fixture f;
  f.server.On("POST", kReplicators, FakeResponse{201, kCreated});
  RunResult run = f.home.Run({"geo-replicator-create", "-d", "dest-1", "-t", "a,b", "--json"});
  EXPECT_EQ(run.err, "");
  // Only a line break is added. The closing "OK" of the table output is absent, so the output
  // stays parseable as JSON.
  EXPECT_EQ(run.out, std::string(kCreated) + "\n");
}

TEST(GeoReplicatorChangeTest, EachCommandSendsItsRequest) {
  const std::string r1 = std::string(kReplicators) + "/r1";
  struct Case {
    std::vector<std::string> args;
    std::string method;
    std::string path;
    std::string body;
    std::string out;
  };
  // Pause and resume address the replicator by its plain name, while restart addresses one
  // connector, written as name, dot, connector; without --connector that is MirrorSourceConnector.
  // In the last row the slash of "eu->us/1" becomes %2F, as a bare one would split the name into
  // two segments.
  const Case cases[] = {
      {{"geo-replicator-pause", "-d", "dest-1", "-n", "r1"},
       "PUT",
       r1 + "/status",
       R"({"status":"PAUSED"})",
       "Geo-replicator pause accepted.\n"},
      {{"geo-replicator-resume", "--destination", "dest-1", "--name", "r1"},
       "PUT",
       r1 + "/status",
       R"({"status":"RUNNING"})",
       "Geo-replicator resume accepted.\n"},
      {{"geo-replicator-restart", "-d", "dest-1", "-n", "r1"},
       "PUT",
       r1 + ".MirrorSourceConnector/status",
       R"({"status":"RESTART"})",
       "Geo-replicator restart accepted.\n"},
      {{"geo-replicator-restart", "-d", "dest-1", "-n", "r1", "--connector",
        "MirrorCheckpointConnector"},
       "PUT",
       r1 + ".MirrorCheckpointConnector/status",
       R"({"status":"RESTART"})",
       "Geo-replicator restart accepted.\n"},
      {{"geo-replicator-delete", "-d", "dest-1", "-n", "r1"},
       "DELETE",
       r1,
       "",
       "Geo-replicator successfully deleted.\n"},
      {{"geo-replicator-topics-add", "-d", "dest-1", "-n", "r1", "-t", "a,b"},
       "PATCH",
       r1 + "/topics",
       R"({"operation":"ADD","topics":["a","b"]})",
       "Geo-replicator topics successfully updated.\n"},
      {{"geo-replicator-topics-remove", "-d", "dest-1", "-n", "r1", "--topics", "a, b,"},
       "PATCH",
       r1 + "/topics",
       R"({"operation":"REMOVE","topics":["a"," b",""]})",
       "Geo-replicator topics successfully updated.\n"},
      // A name is one path segment, whatever it holds.
      {{"geo-replicator-pause", "-d", "dest 1", "-n", "eu->us/1"},
       "PUT",
       "/georeplication/destinationclusters/dest%201/georeplicators/eu-%3Eus%2F1/status",
       R"({"status":"PAUSED"})",
       "Geo-replicator pause accepted.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Fixture f;
    // The answers have empty bodies, so the success texts expected below are the plug-in's own.
    f.server.On(c.method, c.path, FakeResponse{c.method == "DELETE" ? 204 : 202, ""});
    RunResult run = f.home.Run(c.args);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, c.out + "OK\n");
    // A request without a body is recorded with no trailing blank, so the separator is added only
    // when there is a body, which leaves DELETE with method and path alone.
    EXPECT_THAT(Sent(f.server),
                ElementsAre(c.method + " " + c.path + (c.body.empty() ? "" : " " + c.body)));
  }
}

TEST(GeoReplicatorChangeTest, ServerMessageIsReported) {
  Fixture f;
  f.server.On("PUT", std::string(kReplicators) + "/r9/status",
              FakeResponse{404, R"({"message":"Geo-replicator 'r9' not found."})"});
  RunResult run = f.home.Run({"geo-replicator-resume", "-d", "dest-1", "-n", "r9"});
  EXPECT_EQ(run.out, "");
  // The message field is taken out of the JSON body and put after the status code. Nothing goes to
  // out, not even "OK".
  EXPECT_EQ(run.err, Failure("Varnis API request failed:\nError response from server. Status "
                             "code: 404. Geo-replicator 'r9' not found."));
}

TEST(GeoReplicatorTest, RefusalsSendNothing) {
  const std::string destination = Failure("--destination is a required flag.");
  const std::string name = Failure("--name is a required flag.");
  const std::string topics = Failure("--topics is a required flag.");
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // When several flags are missing only one is reported, and --destination comes first: a bare
  // create names it and not --topics. Connector names are matched with case, so
  // "mirrorsourceconnector" is refused, whereas --from takes "Latest" in the create test.
  const Case cases[] = {
      {{"geo-replicator-create", "-t", "a"}, destination},
      {{"geo-replicator-create", "-d", "dest-1"}, topics},
      {{"geo-replicator-create"}, destination},
      {{"geo-replicator-create", "-d", "dest-1", "-t", "a", "--from", "newest"},
       Failure("--from must be 'earliest' or 'latest'.")},
      {{"geo-replicator-pause", "-n", "r1"}, destination},
      {{"geo-replicator-resume", "-d", "dest-1"}, name},
      {{"geo-replicator-delete", "-d", "dest-1"}, name},
      {{"geo-replicator-restart", "-d", "dest-1"}, name},
      {{"geo-replicator-restart", "-d", "dest-1", "-n", "r1", "-c", "mirrorsourceconnector"},
       Failure("--connector must be 'MirrorSourceConnector' or 'MirrorCheckpointConnector'.")},
      {{"geo-replicator-topics-add", "-d", "dest-1", "-t", "a"}, name},
      {{"geo-replicator-topics-remove", "-d", "dest-1", "-n", "r1"}, topics},
      {{"geo-replicator-topics-remove", "-t", "a"}, destination},
  };
  for (const Case& c : cases) ExpectRefused(c.args, c.err);
}

}  // namespace
}  // namespace vn::testing
