/*
 * Runs the plug-in's geo-replication destination commands end to end against a fake admin server
 * and compares what they print with what they send. A test builds a Fixture, registers the answers
 * it needs by method and path, runs the command and only then reads the output and the recorded
 * requests, so answers must be in place before the run. Table tests build a new Fixture for each
 * case, which keeps one case's requests out of the next one's list. The Fixture's argument selects
 * an operator-based instance or the other kind, and that choice decides which flags are accepted
 * and how replications are shown.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/base64.h"
#include "core/strings.h"
#include "e2e/admin_fixture.h"
#include "e2e/harness.h"
#include "fakes/fake_http_server.h"

namespace vn::testing {
namespace {

using ::testing::ElementsAre;

// Shared by the list (GET) and the add (POST). Expected request lines spell the path out instead
// of using this constant, so a mistaken edit here shows up as a mismatch.
constexpr char kDestinations[] = "/georeplication/destinationclusters";

// For failures that come back from the admin API: the heading goes inside the usual Failure text.
// Refusals made before any request use Failure alone.
std::string ApiFailure(const std::string& message) {
  return Failure("Varnis API request failed:\n" + message);
}

// Runs `args` on a fixture (operator-based or not) and checks a refusal: `err` alone, nothing
// sent.
void ExpectGeoRefused(bool operator_based, const std::vector<std::string>& args,
                      const std::string& err) {
  // The helper is called from loops, so a failure in here would not tell which command line caused
  // it without this trace.
  SCOPED_TRACE(::testing::PrintToString(args));
  // No answer is registered, because a refused command must not get as far as a request.
  Fixture f(operator_based ? kOperatorBased : "");
  RunResult run = f.home.Run(args);
  // A refusal still ends with status 0, so the error text is what tells it from success.
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, err);
  // The right message alone would not do: it could also be printed after a request had gone out.
  EXPECT_TRUE(f.server.requests().empty());
}

// The ids arrive in neither ascending nor descending order, so sorting them either way would fail
// the test. The 25-character id is wider than the 22-character heading, yet the heading gets just
// its three spaces: the last column of a table is not padded to its widest cell.
TEST(GeoClustersTest, ListsTheIdsInTheirOrder) {
  struct Case {
    std::string answer;
    std::string out;
  };
  // An empty list is no error: the heading and OK are still printed.
  const Case cases[] = {
      {R"(["dest-b","a-much-longer-destination","dest-a"])",
       "Destination cluster ID   \n"
       "dest-b   \n"
       "a-much-longer-destination   \n"
       "dest-a   \n"
       "OK\n"},
      {"[]", "Destination cluster ID   \nOK\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    Fixture f;
    f.server.On("GET", kDestinations, FakeResponse{200, c.answer});
    RunResult run = f.home.Run({"geo-clusters"});
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, c.out);
    // ASSERT rather than EXPECT, because the lines below index the first request and must not run
    // on an empty list.
    ASSERT_EQ(f.server.requests().size(), 1u);
    EXPECT_EQ(f.server.requests()[0].Line(), "GET /georeplication/destinationclusters");
    // The one check of the credential in these tests; the others compare the request line and body
    // through Sent.
    EXPECT_EQ(f.server.requests()[0].Header("Authorization"), "Basic dXNlcjpwYXNz");
  }
}

// The odd spacing and the line break inside the answer would be lost if the plug-in parsed the
// JSON and wrote it again. Only a final line break is added.
TEST(GeoClustersTest, JsonPrintsTheAnswerAsReceivedWithoutOk) {
  Fixture f;
  const std::string answer = "[ \"dest-b\",\n  \"dest-a\" ]";
  f.server.On("GET", kDestinations, FakeResponse{200, answer});
  RunResult run = f.home.Run({"geo-clusters", "--json"});
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, answer + "\n");
  EXPECT_THAT(Sent(f.server), ElementsAre("GET /georeplication/destinationclusters"));
}

// One replication of an operator-based instance: three connectors, of which the checkpoint one
// also lists a topic.
constexpr char kDestination[] =
    R"({"name":"paris","id":"dest-1","api_address":"https://paris.example:9443",)"
    R"("skip_ssl_validation":true,"georeplicators":[)"
    R"({"name":"r1.MirrorSourceConnector","status":"RUNNING","origin_bootstrap_servers":"b0:9092",)"
    R"("topics":[{"origin_topic_name":"orders","destination_topic_name":"origin.orders"},)"
    R"({"origin_topic_name":"pay","destination_topic_name":"origin.pay"}]},)"
    R"({"name":"r1.MirrorCheckpointConnector","status":"RUNNING","origin_bootstrap_servers":"b0:9092",)"
    R"("topics":[{"origin_topic_name":"__offsets","destination_topic_name":"origin.ckpt"}]},)"
    R"({"name":"r1.MirrorHeartbeatConnector","status":"PAUSED","origin_bootstrap_servers":"b0:9092"}]})";

// The same for both kinds of instance; only the tables after it differ. A column is as wide as its
// widest cell plus three spaces: the 26-character URL makes its column 29 wide, so the
// 12-character heading is followed by 17 spaces.
constexpr char kDestinationSummary[] =
    "Details of destination cluster dest-1\n"
    "Cluster ID   Cluster name   REST API URL                 Skip SSL validation?   \n"
    "dest-1       paris          https://paris.example:9443   true   \n"
    "\n";

// Both cases get the same answer from the server, so the difference is the plug-in's own work. On
// an operator-based instance the three r1.* connectors become one row named r1, shown as RUNNING
// although the heartbeat connector is PAUSED, and the topic of the checkpoint connector is left
// out. Elsewhere each connector keeps its full name, its own row and its topics.
TEST(GeoClusterTest, FoldsTheConnectorsOfAReplicationOnOperatorBasedInstances) {
  struct Case {
    bool operator_based;
    std::string replicators;
  };
  const Case cases[] = {
      {true,
       "Geo-replicator details\n"
       "Geo-replicator name   Status    Origin bootstrap servers   \n"
       "r1                    RUNNING   b0:9092   \n"
       "\n"
       "Geo-replicated topics\n"
       "Geo-replicator name   Origin topic   Destination topic   \n"
       "r1                    orders         origin.orders   \n"
       "r1                    pay            origin.pay   \n"},
      {false,
       "Geo-replicator details\n"
       "Geo-replicator name            Status    Origin bootstrap servers   \n"
       "r1.MirrorSourceConnector       RUNNING   b0:9092   \n"
       "r1.MirrorCheckpointConnector   RUNNING   b0:9092   \n"
       "r1.MirrorHeartbeatConnector    PAUSED    b0:9092   \n"
       "\n"
       "Geo-replicated topics\n"
       "Geo-replicator name            Origin topic   Destination topic   \n"
       "r1.MirrorSourceConnector       orders         origin.orders   \n"
       "r1.MirrorSourceConnector       pay            origin.pay   \n"
       "r1.MirrorCheckpointConnector   __offsets      origin.ckpt   \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operator_based);
    Fixture f(c.operator_based ? kOperatorBased : "");
    f.server.On("GET", "/georeplication/destinationclusters/dest-1",
                FakeResponse{200, kDestination});
    RunResult run = f.home.Run({"geo-cluster", "--destination", "dest-1"});
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, std::string(kDestinationSummary) + c.replicators + "OK\n");
    EXPECT_THAT(Sent(f.server), ElementsAre("GET /georeplication/destinationclusters/dest-1"));
  }
}

// A slash in the id would otherwise split it into two path segments. "a/b c" must travel as
// a%2Fb%20c, with the space as %20 and not as a plus sign.
TEST(GeoClusterTest, IdIsOnePathSegmentAndJsonIsPrintedAsReceived) {
  Fixture f;
  const std::string answer = "{ \"id\": \"a/b c\" }";
  f.server.On("GET", "/georeplication/destinationclusters/a%2Fb%20c", FakeResponse{200, answer});
  RunResult run = f.home.Run({"geo-cluster", "-d", "a/b c", "--json"});
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, answer + "\n");
  EXPECT_THAT(Sent(f.server), ElementsAre("GET /georeplication/destinationclusters/a%2Fb%20c"));
}

// The "message" member of the answer is appended to the status code, and neither a table nor OK is
// printed.
TEST(GeoClusterTest, ServerMessageIsReported) {
  Fixture f;
  f.server.On("GET", "/georeplication/destinationclusters/nope",
              FakeResponse{404, R"({"message":"Destination cluster 'nope' not found."})"});
  RunResult run = f.home.Run({"geo-cluster", "-d", "nope"});
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, ApiFailure("Error response from server. Status code: 404. Destination "
                                "cluster 'nope' not found."));
}

TEST(GeoClusterTest, DestinationIsRequired) {
  for (const char* command : {"geo-cluster", "geo-cluster-remove"}) {
    ExpectGeoRefused(false, {command}, Failure("--destination is a required flag"));
  }
}

// A connection description as a destination writes it: all seven members, none omitted.
constexpr char kConnection[] =
    R"({"api_address":"https://dest.example:9443","api_cert":"-----BEGIN CERTIFICATE-----\nMIIB\n)"
    R"(-----END CERTIFICATE-----\n","auth":"scram-sha-512","scram_sha_512_username":"georep",)"
    R"("scram_sha_512_password":"s3cret","tls_cert":"","tls_key":""})";

// kConnection with `member` (a JSON member text) put last, before the closing brace.
std::string ConnectionWith(const std::string& member) {
  // Cutting one character removes the closing brace, so kConnection must end in exactly that
  // brace. With "region":"eu" the result ends in ...,"tls_key":"","region":"eu"}.
  std::string text = kConnection;
  return text.substr(0, text.size() - 1) + "," + member + "}";
}

// The expected body is built from the very text that was encoded, so member order, the empty
// tls_cert and tls_key and the \n escapes of the certificate must all survive decoding and
// sending. Without the switch, skip_ssl_validation is left out rather than sent as false.
TEST(GeoClusterAddTest, ConnectionStringIsSentAsItsMembersWithTheSkipSwitch) {
  struct Case {
    std::string description;
    std::vector<std::string> flags;
    std::string skip;  // what follows the seven members in the body
  };
  const Case cases[] = {
      {kConnection, {}, ""},
      {kConnection, {"--skip-ssl-validation"}, R"(,"skip_ssl_validation":true)"},
      // The switch on the command line decides, whatever the string says.
      {ConnectionWith(R"("skip_ssl_validation":true)"), {}, ""},
      // Only the first JSON value is read.
      {std::string(kConnection) + "\n{\"more\":1}", {"-s"}, R"(,"skip_ssl_validation":true)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    Fixture f(kOperatorBased);
    f.server.On("POST", kDestinations, FakeResponse{201, R"({"id":"dest-1","name":"dest"})"});
    std::vector<std::string> args = {"geo-cluster-add", "--cluster-connect",
                                     Base64Encode(c.description)};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    RunResult run = f.home.Run(args);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "Added destination cluster ID dest-1.\nOK\n");
    // Reopens the object by dropping its closing brace, adds what the switch contributes, and
    // closes it again.
    std::string members = kConnection;
    EXPECT_THAT(Sent(f.server), ElementsAre("POST /georeplication/destinationclusters " +
                                            members.substr(0, members.size() - 1) + c.skip + "}"));
  }
}

// The address is sent as typed, capitals included. A missing name is sent as an empty string,
// while skip_ssl_validation appears only when asked for.
TEST(GeoClusterAddTest, RestApiAddressAndKeyOnOtherInstances) {
  struct Case {
    std::vector<std::string> args;
    std::string body;
  };
  const Case cases[] = {
      {{"geo-cluster-add", "--api-address", "https://paris.example:9443", "--api-key", "k1",
        "--name", "paris"},
       R"({"name":"paris","api_address":"https://paris.example:9443","api_key":"k1"})"},
      // The scheme may be written in capitals; the name may be left out.
      {{"geo-cluster-add", "-r", "HTTPS://host", "-k", "k1", "-s"},
       R"({"name":"","api_address":"HTTPS://host","api_key":"k1","skip_ssl_validation":true})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Fixture f;
    f.server.On("POST", kDestinations, FakeResponse{201, R"({"id":"dest-9"})"});
    RunResult run = f.home.Run(c.args);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "Added destination cluster ID dest-9.\nOK\n");
    EXPECT_THAT(Sent(f.server), ElementsAre("POST /georeplication/destinationclusters " + c.body));
  }
}

// With --json the answer replaces both the "Added destination cluster" line and OK.
TEST(GeoClusterAddTest, JsonPrintsTheAnswerAsReceived) {
  Fixture f(kOperatorBased);
  const std::string answer = "{\n  \"id\": \"dest-1\"\n}";
  f.server.On("POST", kDestinations, FakeResponse{201, answer});
  RunResult run = f.home.Run({"geo-cluster-add", "-c", Base64Encode(kConnection), "--json"});
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, answer + "\n");
}

// Besides the messages, the rows fix the order of the checks: where a command line has two
// problems, the expected text shows which one is found first.
TEST(GeoClusterAddTest, RefusalsSendNothing) {
  const std::string rerun_connect =
      "Please rerun 'kubectl vn geo-cluster-connect' on the destination cluster";
  // For a string that cannot be decoded at all; invalid_json below is for one that decodes but
  // does not hold the expected object.
  const std::string invalid_base64 =
      Failure("The value for the '--cluster-connect' option is not valid. " + rerun_connect +
              " to generate the connection information.");
  const std::string invalid_json =
      Failure("--cluster-connect did not contain valid connection details. " + rerun_connect + ".");
  // Expected on operator-based instances for --api-key and for --api-address alike.
  const std::string apikey_not_supported =
      Failure("--api-key is not a supported flag for this cluster.");
  const std::string invalid_url = Failure("The format of the URL is invalid.");
  std::string without_auth = kConnection;
  // The comma goes with the member, so the text remains valid JSON and the refusal can only come
  // from the missing "auth".
  without_auth = ReplaceAll(without_auth, R"("auth":"scram-sha-512",)", "");
  struct Case {
    bool operator_based;
    std::vector<std::string> args;
    std::string err;
  };
  // The rows expecting invalid_json cover an unknown member, a missing one, a wrong type, an array
  // and text that is not JSON. A skip_ssl_validation of "y" is refused for its type, even though a
  // well-typed value in the string has no effect on what is sent. An invalid URL is one with
  // another scheme, with no scheme, or with no host.
  const Case cases[] = {
      {true,
       {"geo-cluster-add"},
       Failure("--cluster-connect is a required flag for this cluster.")},
      // Refused before the (invalid) string is looked at.
      {true, {"geo-cluster-add", "-c", "%%%", "--api-key", "k1"}, apikey_not_supported},
      {true, {"geo-cluster-add", "-c", "%%%", "--api-address", "https://h"}, apikey_not_supported},
      {true, {"geo-cluster-add", "-c", "%%%"}, invalid_base64},
      {true, {"geo-cluster-add", "-c", "e30"}, invalid_base64},  // "{}" without its padding
      {true,
       {"geo-cluster-add", "-c", Base64Encode(ConnectionWith(R"("region":"eu")"))},
       invalid_json},
      {true, {"geo-cluster-add", "-c", Base64Encode(without_auth)}, invalid_json},
      {true,
       {"geo-cluster-add", "-c", Base64Encode(ConnectionWith(R"("skip_ssl_validation":"y")"))},
       invalid_json},
      {true, {"geo-cluster-add", "-c", Base64Encode(R"(["api_address"])")}, invalid_json},
      {true, {"geo-cluster-add", "-c", Base64Encode("api_address: https://h")}, invalid_json},
      {false, {"geo-cluster-add"}, Failure("--api-address is a required flag.")},
      {false, {"geo-cluster-add", "-r", "ftp://host", "-k", "k1"}, invalid_url},
      {false, {"geo-cluster-add", "-r", "/just/a/path", "-k", "k1"}, invalid_url},
      {false, {"geo-cluster-add", "-r", "https://", "-k", "k1"}, invalid_url},
      {false, {"geo-cluster-add", "-r", "ftp://host"}, invalid_url},  // the address comes first
      {false,
       {"geo-cluster-add", "-r", "https://h"},
       Failure("--api-key is a required flag for this cluster.")},
      {false,
       {"geo-cluster-add", "-r", "https://h", "-k", "k1", "-c", Base64Encode(kConnection)},
       Failure("--cluster-connect is not a supported flag for this cluster.")},
  };
  for (const Case& c : cases) ExpectGeoRefused(c.operator_based, c.args, c.err);
}

// Without --force the parameter is absent, not force=false.
TEST(GeoClusterRemoveTest, ForceIsSentOnlyWhenAsked) {
  struct Case {
    std::vector<std::string> args;
    std::string line;
  };
  const Case cases[] = {
      {{"geo-cluster-remove", "--destination", "dest-1"},
       "DELETE /georeplication/destinationclusters/dest-1"},
      {{"geo-cluster-remove", "-d", "dest-1", "--force"},
       "DELETE /georeplication/destinationclusters/dest-1?force=true"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Fixture f;
    // Registered without a query, this answer serves both cases.
    f.server.On("DELETE", "/georeplication/destinationclusters/dest-1", FakeResponse{204, ""});
    RunResult run = f.home.Run(c.args);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "OK\n");
    EXPECT_THAT(Sent(f.server), ElementsAre(c.line));
  }
}

// The server's final line break is part of the description: --json prints it and then adds
// another, and the Base64 form encodes it too.
TEST(GeoClusterConnectTest, PrintsTheDescriptionOrItsBase64Form) {
  // Bytes as the server wrote them, spacing and line end included.
  const std::string answer = std::string(kConnection) + "\n";
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  const Case cases[] = {
      {{"geo-cluster-connect", "--json"}, answer + "\n"},
      {{"geo-cluster-connect"},
       "To add this cluster as a geo-replication destination cluster, use the following Base64 "
       "string with the '--cluster-connect' option on the 'kubectl vn geo-cluster-add' command "
       "on the origin cluster:\n" +
           Base64Encode(answer) + "\n\nOK\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Fixture f(kOperatorBased);
    f.server.On("GET", "/georeplication/cluster", FakeResponse{200, answer});
    RunResult run = f.home.Run(c.args);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, c.out);
    EXPECT_THAT(Sent(f.server), ElementsAre("GET /georeplication/cluster"));
  }
  // On the other kind of instance the command is refused before any request.
  ExpectGeoRefused(false, {"geo-cluster-connect"},
                   Failure("This command is supported in Varnis v10.0 and later."));
}

// Feeds the real output of one command to the other, so a change to the form of either breaks it.
// One Fixture serves both runs, which is why both requests appear in its list.
TEST(GeoClusterAddTest, TheStringOfConnectIsAcceptedByAdd) {
  Fixture f(kOperatorBased);
  f.server.On("GET", "/georeplication/cluster", FakeResponse{200, kConnection});
  f.server.On("POST", kDestinations, FakeResponse{201, R"({"id":"dest-1"})"});
  RunResult connect = f.home.Run({"geo-cluster-connect"});
  std::vector<std::string> lines = Split(connect.out, "\n");
  ASSERT_GE(lines.size(), 2u);
  RunResult add = f.home.Run({"geo-cluster-add", "--cluster-connect", lines[1]});
  EXPECT_EQ(add.err, "");
  EXPECT_EQ(add.out, "Added destination cluster ID dest-1.\nOK\n");
  EXPECT_THAT(Sent(f.server),
              ElementsAre("GET /georeplication/cluster",
                          std::string("POST /georeplication/destinationclusters ") + kConnection));
}

// The cases put secrets in a request built from the string, in an answer from the server, and in a
// request built from flags.
TEST(GeoClusterAddTest, TracingShowsNoKeyOrPassword) {
  // kConnection leaves both TLS members empty, so recognizable values are put in; there would be
  // no private key to search for otherwise.
  const std::string description =
      ReplaceAll(ReplaceAll(kConnection, R"("tls_cert":"")", R"("tls_cert":"CERT")"),
                 R"("tls_key":"")", R"("tls_key":"PRIVATE-KEY-PEM")");
  struct Case {
    bool operator_based;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {true, {"geo-cluster-add", "-c", Base64Encode(description)}},
      {true, {"geo-cluster-connect", "--json"}},
      {false, {"geo-cluster-add", "-r", "https://h", "-k", "API-KEY-1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Fixture f(c.operator_based ? kOperatorBased : "");
    f.server.On("POST", kDestinations, FakeResponse{201, R"({"id":"dest-1"})"});
    f.server.On("GET", "/georeplication/cluster", FakeResponse{200, description});
    RunResult run = f.home.Run(c.args, "", {{"NIMBRA_TRACE", "true"}});
    // Without these two checks a run that traced nothing would pass the search below.
    EXPECT_THAT(run.err, ::testing::HasSubstr("REQUEST:"));  // the trace is on
    EXPECT_THAT(run.err, ::testing::HasSubstr("[PRIVATE DATA HIDDEN]"));
    // Only the error stream is searched: geo-cluster-connect --json prints the description,
    // password included, to standard output as its result.
    for (const char* secret : {"s3cret", "PRIVATE-KEY-PEM", "API-KEY-1"}) {
      EXPECT_EQ(run.err.find(secret), std::string::npos) << secret;
    }
  }
}

// Ids are printed on one line, each followed by a space, in the server's order. Topics differ: the
// typed word goes to the server as a filter, so "ord" becomes ord* and is sent as ord%2A. A switch
// such as --json takes no value, so nothing is offered or requested.
TEST(GeoCompletionTest, DestinationFlagsCompleteWithEveryDestinationId) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
    std::string request;  // empty: nothing is sent
  };
  const Case cases[] = {
      {{"geo-cluster", "--destination", "--autocomplete"},
       "dest-b dest-a ",
       "GET /georeplication/destinationclusters"},
      // The typed word does not narrow the list.
      {{"geo-cluster-remove", "-d", "zz", "--autocomplete"},
       "dest-b dest-a ",
       "GET /georeplication/destinationclusters"},
      {{"geo-replicator-delete", "--destination", "--autocomplete"},
       "dest-b dest-a ",
       "GET /georeplication/destinationclusters"},
      {{"geo-replicator-create", "-d", "--autocomplete"},
       "dest-b dest-a ",
       "GET /georeplication/destinationclusters"},
      {{"geo-replicator-create", "-d", "dest-a", "--topics", "ord", "--autocomplete"},
       "orders orders-dlq ",
       "GET /ui/topics?mode=cli&topic_filter=ord%2A"},
      {{"geo-cluster", "--json", "--autocomplete"}, "", ""},
      {{"geo-replicator-delete", "-d", "dest-a", "--name", "--autocomplete"}, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Fixture f;
    // Both lists are available in every case, so the recorded request shows which one the command
    // chose.
    f.server.On("GET", kDestinations, FakeResponse{200, R"(["dest-b","dest-a"])"});
    f.server.On("GET", "/ui/topics",
                FakeResponse{200, R"([{"name":"orders"},{"name":"orders-dlq"}])"});
    RunResult run = f.home.Run(c.args);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, c.out);
    // Needs its own branch: ElementsAre with an empty string would expect one empty request, not
    // none.
    if (c.request.empty()) {
      EXPECT_TRUE(f.server.requests().empty());
    } else {
      EXPECT_THAT(Sent(f.server), ElementsAre(c.request));
    }
  }
}

// kubectl's own completion (`kubectl_complete-vn`) runs the same completion and keeps the ids that
// begin with the word.
TEST(GeoCompletionTest, KubectlCompletionOffersTheDestinationIds) {
  struct Case {
    std::vector<std::string> words;
    std::string out;
  };
  // The last word is the one being completed. Here the ids come one to a line, and a ":4" line
  // closes the list in each case.
  const Case cases[] = {
      {{"geo-cluster", "--destination", ""}, "dest-b\ndest-a\n:4\n"},
      {{"geo-cluster-remove", "-d", "dest-a"}, "dest-a\n:4\n"},
      {{"geo-replicator-create", "-d", "dest-"}, "dest-b\ndest-a\n:4\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.words));
    Fixture f;
    // The same binary under another name, which Run is then told to start. The link has to be made
    // before the run, and create_symlink throws if the name is taken, so each case needs its new
    // Fixture.
    std::filesystem::create_symlink(PluginBinary(), f.home.bin_dir() + "/kubectl_complete-vn");
    f.server.On("GET", kDestinations, FakeResponse{200, R"(["dest-b","dest-a"])"});
    RunResult run = f.home.Run(c.words, "", {}, "kubectl_complete-vn");
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, c.out);
    // The whole list is requested even when a full id was typed; narrowing happens after the
    // answer arrives.
    EXPECT_THAT(Sent(f.server), ElementsAre("GET /georeplication/destinationclusters"));
  }
}

// Unlike the commands themselves, completion keeps a server error to itself, since a message
// printed while the user is typing would get in the way of the command line.
TEST(GeoCompletionTest, FailedListPrintsNothing) {
  Fixture f;
  f.server.On("GET", kDestinations, FakeResponse{500, R"({"message":"down"})"});
  RunResult run = f.home.Run({"geo-cluster", "--destination", "--autocomplete"});
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
}

}  // namespace
}  // namespace vn::testing
