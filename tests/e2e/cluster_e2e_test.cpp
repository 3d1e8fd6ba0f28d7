/*
 * Runs the cluster and broker commands against a fake admin API and compares what they print
 * character by character. A test typically builds a Fixture, registers an answer for the path the
 * command should ask for, runs the command, and then checks its output and the recorded requests.
 * Answers have to be registered before the run that needs them. The JSON answers and the cluster
 * tables are shared constants, so changing one affects several tests. Commands that fail still
 * exit with status 0, and the failure shows on standard error.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/harness.h"
#include "fakes/fake_http_server.h"

namespace vn::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// The whole Authorization header expected on admin requests made with the configuration from
// WriteScramConfig. It uses the Basic scheme although the user is a SCRAM one.
constexpr char kBasicAuth[] = "Basic dXNlcjpwYXNz";

// Uneven on purpose of the checks: broker 1 has no rack, ssl.key has no value, and
// log.retention.ms does not say whether it is sensitive. These gaps must show as blank cells and
// as false.
constexpr char kCluster[] =
    R"({"id":"abc-123","controller":{"id":1,"host":"b1","port":9093},)"
    R"("brokers":[{"id":0,"host":"broker-0.example","port":9092,"rack":"zone-a"},)"
    R"({"id":1,"host":"b1","port":9093}],)"
    R"("configs":[{"name":"log.retention.ms","value":"1000","source":"DYNAMIC_DEFAULT_BROKER_CONFIG"},)"
    R"({"name":"ssl.key","is_sensitive":true}]})";

// Columns are as wide as their longest cell plus three spaces, except the last, which is followed
// by three spaces without padding. The host broker-0.example has 16 characters, so Port starts 19
// characters after Host. A missing rack leaves six spaces after 9093: three that end the port and
// three that end the empty cell.
constexpr char kClusterTables[] =
    "Details for cluster\n"
    "Cluster ID   Controller   \n"
    "abc-123      1   \n"
    "\n"
    "Details for brokers\n"
    "ID   Host               Port   Rack   \n"
    "0    broker-0.example   9092   zone-a   \n"
    "1    b1                 9093      \n";

constexpr char kNotFound[] = R"({"message":"Broker 7 not found"})";

// A new Fixture for each run gives an empty request list, so a count of 1 refers to that run
// alone.
struct Fixture {
  FakeHttpServer server;
  PluginHome home;
  Fixture() { home.WriteScramConfig(server.url()); }
};

TEST(ClusterTest, ShowsClusterBrokersAndDynamicConfiguration) {
  Fixture f;
  f.server.On("GET", "/admin/cluster", FakeResponse{200, kCluster});
  RunResult run = f.home.Run({"cluster"});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.err, "");
  // The configuration table follows the broker table after a blank line, and OK closes the output.
  // All of it comes from a single request.
  EXPECT_EQ(run.out, std::string(kClusterTables) +
                         "\n"
                         "Details for cluster configuration\n"
                         "Name               Value   Sensitive?   \n"
                         "log.retention.ms   1000    false   \n"
                         "ssl.key                    true   \n"
                         "OK\n");
  auto requests = f.server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Line(), "GET /admin/cluster");
  EXPECT_EQ(requests[0].Header("Authorization"), kBasicAuth);
  EXPECT_EQ(requests[0].Header("Accept"), "application/json");
}

TEST(ClusterTest, WithoutDynamicConfigurationEndsWithoutOk) {
  Fixture f;
  std::string cluster = kCluster;
  // Cuts the answer just before the comma that precedes "configs" and closes the object again,
  // leaving the id, controller and brokers unchanged. The same tables are therefore expected. The
  // search text must stay in step with kCluster: if it were not found, substr would keep
  // everything and the extra brace would make the JSON invalid.
  cluster = cluster.substr(0, cluster.find(",\"configs\"")) + "}";
  f.server.On("GET", "/admin/cluster", FakeResponse{200, cluster});
  RunResult run = f.home.Run({"cluster"});
  EXPECT_EQ(run.err, "");
  // This is the one successful outcome of the cluster tables that does not end in OK;
  // cluster-config does print it when it finds no entries.
  EXPECT_EQ(run.out,
            std::string(kClusterTables) + "No cluster-wide dynamic configurations found.\n");
}

TEST(ClusterTest, JsonPrintsTheAnswerAsReceived) {
  Fixture f;
  // The uneven spacing and the line break would be lost if the command parsed the answer and wrote
  // it out again.
  std::string answer = "{ \"id\" : \"abc\",\n  \"brokers\": [] }";
  f.server.On("GET", "/admin/cluster", FakeResponse{200, answer});
  RunResult run = f.home.Run({"cluster", "--json"});
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, answer + "\n");
}

// The FAILED message goes to standard error while the usage text goes to standard output, and the
// exit status is still 0.
TEST(ClusterTest, PositionalArgumentIsIncorrectUsage) {
  Fixture f;
  RunResult run = f.home.Run({"cluster", "extra"});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.err, "FAILED\nIncorrect usage.\n\n");
  EXPECT_THAT(run.out, HasSubstr("kubectl vn cluster [--json]"));
  EXPECT_TRUE(f.server.requests().empty());
}

TEST(ClusterConfigTest, ShowsDefaultParametersForBrokers) {
  Fixture f;
  f.server.On("GET", "/admin/cluster", FakeResponse{200, kCluster});
  // Unlike cluster, this command ignores a positional argument.
  RunResult run = f.home.Run({"cluster-config", "ignored"});
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "Default configuration parameters for brokers in the cluster\n"
            "Name               Value   Sensitive?   \n"
            "log.retention.ms   1000    false   \n"
            "ssl.key                    true   \n"
            "OK\n");
  ASSERT_EQ(f.server.requests().size(), 1u);
  EXPECT_EQ(f.server.requests()[0].Line(), "GET /admin/cluster");
}

// An empty array is reported in words instead of as a table with no rows.
TEST(ClusterConfigTest, NoEntriesStillEndsWithOk) {
  Fixture f;
  f.server.On("GET", "/admin/cluster", FakeResponse{200, R"({"id":"abc","configs":[]})"});
  RunResult run = f.home.Run({"cluster-config"});
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "No default configuration parameters for brokers in the cluster\nOK\n");
}

TEST(ClusterConfigTest, JsonPrintsOnlyTheConfigurationArray) {
  struct Case {
    std::string answer;
    std::string out;
  };
  const Case cases[] = {
      // Members keep the record's order; empty ones are left out.
      {kCluster,
       R"([{"name":"log.retention.ms","value":"1000","source":"DYNAMIC_DEFAULT_BROKER_CONFIG"},)"
       R"({"name":"ssl.key","is_sensitive":true}])"
       "\n"},
      {R"({"id":"abc","configs":[{"is_read_only":true,"value":"<x>","is_default":true}]})",
       R"([{"value":"\u003cx\u003e","is_default":true,"is_read_only":true}])"
       "\n"},
      {R"({"id":"abc"})", "null\n"},
      {R"({"id":"abc","configs":[]})", "null\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    Fixture f;
    f.server.On("GET", "/admin/cluster", FakeResponse{200, c.answer});
    RunResult run = f.home.Run({"cluster-config", "--json"});
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, c.out);
  }
}

// The broker's answer carries its configuration with it, so the broker command needs no second
// request to show both tables.
constexpr char kBroker[] = R"({"id":2,"host":"broker-2.example","port":9092,)"
                           R"("configs":[{"name":"broker.id","value":"2","is_read_only":true},)"
                           R"({"name":"ssl.truststore.password","is_sensitive":true}]})";

TEST(BrokerTest, IdFromFlagOrArgumentFlagWinning) {
  struct Case {
    std::vector<std::string> args;
    std::string path;
  };
  // Id 0 must count as given and not as missing. In the last row the argument 5 gives way to the
  // flag's 2, so the path ends in /2.
  const Case cases[] = {
      {{"broker", "2"}, "/admin/brokers/2"},
      {{"broker", "--broker", "2"}, "/admin/brokers/2"},
      {{"broker", "-b", "2"}, "/admin/brokers/2"},
      {{"broker", "--broker", "0"}, "/admin/brokers/0"},
      {{"broker", "5", "--broker", "2"}, "/admin/brokers/2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Fixture f;
    // The same answer, with id 2, is served for every path. That does no harm here, because the
    // checks look at the request and not at the printed broker.
    f.server.On("GET", c.path, FakeResponse{200, kBroker});
    RunResult run = f.home.Run(c.args);
    EXPECT_EQ(run.err, "");
    ASSERT_EQ(f.server.requests().size(), 1u);
    EXPECT_EQ(f.server.requests()[0].Line(), "GET " + c.path);
    EXPECT_EQ(f.server.requests()[0].Header("Authorization"), kBasicAuth);
  }
}

TEST(BrokerTest, ShowsBrokerAndItsConfiguration) {
  Fixture f;
  f.server.On("GET", "/admin/brokers/2", FakeResponse{200, kBroker});
  RunResult run = f.home.Run({"broker", "2"});
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "Details for broker\n"
            "ID   Host               Port   Rack   \n"
            "2    broker-2.example   9092      \n"
            "\n"
            "Details for broker configuration\n"
            "Name                      Value   Sensitive?   \n"
            "broker.id                 2       false   \n"
            "ssl.truststore.password           true   \n"
            "OK\n");
}

// Where cluster prints a sentence for missing configuration, broker prints the table's heading
// without rows and still ends with OK.
TEST(BrokerTest, EmptyConfigurationPrintsTheHeaderAlone) {
  Fixture f;
  f.server.On("GET", "/admin/brokers/0",
              FakeResponse{200, R"({"id":0,"host":"h","port":1,"rack":"r1"})"});
  RunResult run = f.home.Run({"broker", "0"});
  EXPECT_EQ(run.out,
            "Details for broker\n"
            "ID   Host   Port   Rack   \n"
            "0    h      1      r1   \n"
            "\n"
            "Details for broker configuration\n"
            "Name   Value   Sensitive?   \n"
            "OK\n");
}

TEST(BrokerTest, JsonPrintsTheAnswerAsReceived) {
  Fixture f;
  f.server.On("GET", "/admin/brokers/2", FakeResponse{200, kBroker});
  RunResult run = f.home.Run({"broker", "2", "--json"});
  EXPECT_EQ(run.out, std::string(kBroker) + "\n");
}

TEST(BrokerTest, UnusableIdIsRefusedBeforeAnyRequest) {
  // Covers an id that is absent, not a number, negative, or a number with letters before or after
  // it. "1x" must not be read as 1.
  const std::vector<std::vector<std::string>> cases = {
      {"broker"},        {"broker", "abc"},       {"broker", "--broker", "-1"},
      {"broker-config"}, {"broker-config", "1x"}, {"broker-config", "x7"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    Fixture f;
    RunResult run = f.home.Run(args);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "FAILED\nBroker id is required. The value must be 0 or greater.\n\n");
    EXPECT_TRUE(f.server.requests().empty());
  }
}

TEST(BrokerTest, ApiErrorIsReported) {
  Fixture f;
  f.server.On("GET", "/admin/brokers/7", FakeResponse{404, kNotFound});
  RunResult run = f.home.Run({"broker", "7"});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, "");
  // The server's own message is appended after the status code, so the user sees which broker was
  // not found.
  EXPECT_EQ(run.err,
            "FAILED\nVarnis API request failed:\nError response from server. Status code: 404. "
            "Broker 7 not found\n\n");
}

// One entry of each kind: a default that has a value, a fixed value, and a sensitive entry whose
// value the answer leaves out.
constexpr char kBrokerConfigs[] =
    R"([{"name":"log.retention.ms","value":"604800000","source":"DEFAULT_CONFIG","is_default":true},)"
    R"({"name":"num.io.threads","value":"16","source":"STATIC_BROKER_CONFIG","is_read_only":true},)"
    R"({"name":"ssl.key.password","source":"STATIC_BROKER_CONFIG","is_sensitive":true}])";

TEST(BrokerConfigTest, DefaultValuesShowAsDefault) {
  Fixture f;
  f.server.On("GET", "/admin/brokers/1/configs", FakeResponse{200, kBrokerConfigs});
  RunResult run = f.home.Run({"broker-config", "1"});
  EXPECT_EQ(run.err, "");
  // The is_default member decides what is shown: 604800000 gives way to the default marker, while
  // 16 is printed because its entry is not marked. The sensitive entry without a value stays
  // blank.
  EXPECT_EQ(run.out,
            "Name               Value       Sensitive?   \n"
            "log.retention.ms   <default>   false   \n"
            "num.io.threads     16          false   \n"
            "ssl.key.password               true   \n"
            "OK\n");
  ASSERT_EQ(f.server.requests().size(), 1u);
  EXPECT_EQ(f.server.requests()[0].Line(), "GET /admin/brokers/1/configs");
  EXPECT_EQ(f.server.requests()[0].Header("Authorization"), kBasicAuth);
}

TEST(BrokerConfigTest, FilterAndVerboseAreSentAndVerboseShowsEveryColumn) {
  Fixture f;
  f.server.On("GET", "/admin/brokers/1/configs", FakeResponse{200, kBrokerConfigs});
  RunResult run = f.home.Run({"broker-config", "--broker", "1", "--filter", "log.*", "--verbose"});
  EXPECT_EQ(run.err, "");
  // Members absent from an entry show as false in the Default?, Sensitive? and Read-only? columns.
  EXPECT_EQ(run.out,
            "Name               Value       Source                 Default?   Sensitive?   "
            "Read-only?   \n"
            "log.retention.ms   <default>   DEFAULT_CONFIG         true       false        "
            "false   \n"
            "num.io.threads     16          STATIC_BROKER_CONFIG   false      false        "
            "true   \n"
            "ssl.key.password               STATIC_BROKER_CONFIG   false      true         "
            "false   \n"
            "OK\n");
  ASSERT_EQ(f.server.requests().size(), 1u);
  // The filter is percent-encoded for the query: the asterisk becomes %2A and the dot stays as it
  // is. The verbose flag is sent to the server as well as widening the table.
  EXPECT_EQ(f.server.requests()[0].query, "config_filter=log.%2A&verbose=true");
}

TEST(BrokerConfigTest, JsonPrintsTheAnswerAsReceived) {
  Fixture f;
  f.server.On("GET", "/admin/brokers/3/configs", FakeResponse{200, kBrokerConfigs});
  RunResult run = f.home.Run({"broker-config", "-b", "3", "-f", "/ssl.*/", "--json"});
  // JSON output keeps the real value of a default entry, where the table would show the marker.
  EXPECT_EQ(run.out, std::string(kBrokerConfigs) + "\n");
  ASSERT_EQ(f.server.requests().size(), 1u);
  // Without --verbose the parameter is left out rather than sent as false. The slashes around the
  // pattern belong to the filter and are encoded as %2F.
  EXPECT_EQ(f.server.requests()[0].query, "config_filter=%2Fssl.%2A%2F");
}

TEST(BrokerConfigTest, ApiErrorIsReported) {
  Fixture f;
  f.server.On("GET", "/admin/brokers/7/configs", FakeResponse{404, kNotFound});
  RunResult run = f.home.Run({"broker-config", "7"});
  EXPECT_EQ(run.out, "");
  EXPECT_THAT(run.err, StartsWith("FAILED\nVarnis API request failed:\nError response from "
                                  "server. Status code: 404. Broker 7 not found\n"));
}

}  // namespace
}  // namespace vn::testing
