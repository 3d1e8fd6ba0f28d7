// kubectl's own completion of plug-in words: kubectl runs `kubectl_complete-vn` (a link to the
// plug-in) with the words typed after "vn" and reads one candidate per line and ":4". Every kind
// of candidate through the real kubectl, against a fake admin API and registry that record what
// they were asked.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "e2e/admin_fixture.h"

namespace vn::testing {
namespace {

using ::testing::ElementsAre;

constexpr char kCompleteName[] = "kubectl_complete-vn";

std::string TopicsJson(const std::vector<std::string>& names) {
  std::string json = "[";
  for (const std::string& name : names) {
    if (json.size() > 1) json += ",";
    json += R"({"name":")" + name + R"(","partition_count":1,"replication_factor":1})";
  }
  return json + "]";
}

// Two pages of topics (the second repeats one of the first) and of groups, two schemas with
// versions, Kafka users, destinations with replicators and brokers.
struct CompleteFixture : Fixture {
  CompleteFixture() {
    std::filesystem::create_symlink(PluginBinary(), home.bin_dir() + "/" + kCompleteName);
    home.WriteFile("plugins/varnis/config.json",
                   R"({"auth-type":"scram-sha-512","authentication":"dXNlcjpwYXNz",)"
                   R"("endpoints":{"api-url":")" +
                       server.url() + R"(","schema-reg-url":")" + server.url() + R"(/registry"}})");
    const std::string link = "<" + server.url() + "/x?page=2>; rel=\"last\"";
    server.On("GET", "/ui/topics", [link](const RecordedRequest& r) {
      bool second = r.query.find("page=2") != std::string::npos;
      return FakeResponse{200,
                          TopicsJson(second ? std::vector<std::string>{"payments", "orders"}
                                            : std::vector<std::string>{"orders", "orders-dlq"}),
                          "application/json",
                          {{"Link", link}}};
    });
    server.On("GET", "/admin/consumergroups", [link](const RecordedRequest& r) {
      bool second = r.query.find("page=2") != std::string::npos;
      return FakeResponse{200,
                          second ? R"(["reports"])" : R"(["billing","billing-eu"])",
                          "application/json",
                          {{"Link", link}}};
    });
    server.On("GET", "/registry/groups/default/artifacts",
              FakeResponse{200, R"({"artifacts":[{"id":"Order","type":"AVRO"},)"
                                R"({"id":"Payment","type":"AVRO"}],"count":2})"});
    server.On("GET", "/registry/groups/default/artifacts/Order/versions",
              FakeResponse{200, R"({"count":2,"versions":[{"version":"1","name":"1.0.0"},)"
                                R"({"version":"2","name":"1.1.0"}]})"});
    server.On("GET", "/strimzi/kafkauser",
              FakeResponse{200, R"([{"name":"orders-app","authentication":"tls"},)"
                                R"({"name":"bob","authentication":"tls"}])"});
    server.On("GET", "/georeplication/destinationclusters",
              FakeResponse{200, R"(["dest-a","dest-b"])"});
    server.On("GET", "/georeplication/destinationclusters/dest-a",
              FakeResponse{200, R"({"id":"dest-a","georeplicators":[{"name":"mirror-1"},)"
                                R"({"name":"mirror-2"}]})"});
    server.On("GET", "/admin/cluster",
              FakeResponse{200, R"({"id":"c","controller":{"id":0},"brokers":[{"id":0},)"
                                R"({"id":1},{"id":2}]})"});
  }
  RunResult Kubectl(const std::vector<std::string>& words) const {
    std::vector<std::string> argv = {"kubectl", "__complete", "vn"};
    argv.insert(argv.end(), words.begin(), words.end());
    return home.RunProgram(argv);
  }
};

// The real kubectl, when it is one that completes plug-in words (1.26 and later; Debian 12's own
// is 1.20); otherwise the reason to skip.
std::string KubectlCannotComplete() {
  PluginHome home;
  RunResult version = home.RunProgram({"kubectl", "version", "--client", "-o", "json"});
  if (version.exit_status == 127 || version.err.find("spawn failed") != std::string::npos) {
    return "kubectl is not installed";
  }
  std::smatch minor;
  if (std::regex_search(version.out, minor, std::regex(R"re("minor": *"(\d+))re")) &&
      std::stoi(minor[1]) < 26) {
    return "kubectl 1." + minor[1].str() + " does not complete plug-in words";
  }
  return "";
}

struct Case {
  std::vector<std::string> words;
  std::string out;
  std::vector<std::string> sent;
};

void Check(const CompleteFixture& f, const Case& c, const RunResult& run) {
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.out, c.out);
  EXPECT_EQ(Sent(f.server), c.sent);
}

TEST(KubectlCompleteTest, EveryKindOfCandidateThroughTheRealKubectl) {
  if (std::string why = KubectlCannotComplete(); !why.empty()) GTEST_SKIP() << why;
  const std::string topics1 = "GET /ui/topics?mode=cli&page=1";
  const std::string topics2 = "GET /ui/topics?mode=cli&page=2";
  const Case cases[] = {
      // Command and flag names.
      {{"topic-d"}, "topic-delete\ntopic-delete-records\n:4\n", {}},
      {{"topic", "--j"}, "--json\n:4\n", {}},
      {{"help", "schemas-"}, "schemas-export\nschemas-import\n:4\n", {}},
      // Topics of every page, each once, for the first argument and for the name flag.
      {{"topic-delete", ""}, "orders\norders-dlq\npayments\n:4\n", {topics1, topics2}},
      {{"topic-delete", "--name", ""}, "orders\norders-dlq\npayments\n:4\n", {topics1, topics2}},
      {{"topic", "-n", "ord"},
       "orders\norders-dlq\n:4\n",
       {topics1 + "&topic_filter=ord%2A", topics2 + "&topic_filter=ord%2A"}},
      {{"topic", "--json", "pay"},
       "payments\n:4\n",
       {topics1 + "&topic_filter=pay%2A", topics2 + "&topic_filter=pay%2A"}},
      // A second argument, or the name given by its flag already: nothing to offer.
      {{"topic", "orders", ""}, ":4\n", {}},
      {{"topic", "--name", "orders", ""}, ":4\n", {}},
      // A topic-create names a new topic.
      {{"topic-create", ""}, ":4\n", {}},
      {{"group-reset", "--topic", "pay"},
       "payments\n:4\n",
       {topics1 + "&topic_filter=pay%2A", topics2 + "&topic_filter=pay%2A"}},
      // The last of a comma-separated list of topics.
      {{"geo-replicator-create", "--topics", "orders,pay"},
       "orders,payments\n:4\n",
       {topics1 + "&topic_filter=pay%2A", topics2 + "&topic_filter=pay%2A"}},
      // Those already in the list are not offered again.
      {{"connector-config-vexa-sink", "--topics", "orders,ord"},
       "orders,orders-dlq\n:4\n",
       {topics1 + "&topic_filter=ord%2A", topics2 + "&topic_filter=ord%2A"}},
      // Consumer groups, every page.
      {{"group", ""},
       "billing\nbilling-eu\nreports\n:4\n",
       {"GET /admin/consumergroups?page=1", "GET /admin/consumergroups?page=2"}},
      {{"acls", "--group", "bill"},
       "billing\nbilling-eu\n:4\n",
       {"GET /admin/consumergroups?group_filter=bill%2A&page=1",
        "GET /admin/consumergroups?group_filter=bill%2A&page=2"}},
      // Schemas, and the versions of the schema the line names.
      {{"schema", "P"}, "Payment\n:4\n", {"GET /registry/groups/default/artifacts?limit=500"}},
      // schema-add names a new schema or the one the file is a new version of.
      {{"schema-add", "order.avsc", "--name", "O"},
       "Order\n:4\n",
       {"GET /registry/groups/default/artifacts?limit=500"}},
      {{"schema", "Order", "--version", ""},
       "1\n2\n:4\n",
       {"GET /registry/groups/default/artifacts/Order/versions"}},
      {{"schema-modify", "--name", "Order", "-v", "2"},
       "2\n:4\n",
       {"GET /registry/groups/default/artifacts/Order/versions"}},
      // Kafka users, destinations, the replicators of a destination, brokers.
      {{"kafka-user-acl-add", "--name", ""}, "orders-app\nbob\n:4\n", {"GET /strimzi/kafkauser"}},
      // The ACL commands take the user through the flag only.
      {{"kafka-user-acl-remove", ""}, ":4\n", {}},
      {{"geo-cluster-remove", "-d", ""},
       "dest-a\ndest-b\n:4\n",
       {"GET /georeplication/destinationclusters"}},
      {{"geo-replicator-pause", "--destination", "dest-a", "--name", ""},
       "mirror-1\nmirror-2\n:4\n",
       {"GET /georeplication/destinationclusters/dest-a"}},
      {{"broker", ""}, "0\n1\n2\n:4\n", {"GET /admin/cluster"}},
      // Fixed values: nothing asked of the service.
      {{"group-reset", "g", "--mode", ""}, "earliest\nlatest\ndatetime\n:4\n", {}},
      {{"group-reset", "--mode=l"}, "--mode=latest\n:4\n", {}},
      {{"certificates", "--format", "p"}, "pem\np12\n:4\n", {}},
      {{"init", "-t", ""}, "scram-sha-512\ndevice-oidc\n:4\n", {}},
      {{"kafka-user-create", "--auth-type", ""}, "tls\nscram-sha-512\n:4\n", {}},
      {{"kafka-user-create", "--topic-pattern", ""}, "literal\nprefix\n:4\n", {}},
      {{"kafka-user-acl-remove", "-p", "l"}, "literal\n:4\n", {}},
      {{"kafka-user-acl-add", "--operation", "Describe"}, "Describe\nDescribeConfigs\n:4\n", {}},
      {{"schemas", "--trace", "w"}, "warning\n:4\n", {}},
      {{"connector-config-vexa-sink", "--format", ""}, "properties\njson\nyaml\n:4\n", {}},
      {{"topic-create", "t", "--config", "retention.b"}, "retention.bytes=\n:4\n", {}},
      {{"topic-update", "t", "-c", "cleanup.policy=compact;retention.m"},
       "cleanup.policy=compact;retention.ms=\n:4\n",
       {}},
      {{"topic-update", "t", "-c", "retention.ms=1"}, ":4\n", {}},
      {{"topic-update", "t", "-c", "retention.ms=1;retention.m"}, ":4\n", {}},
      // A flag without values to offer.
      {{"topic-create", "--partitions", ""}, ":4\n", {}},
      // A path, as a flag's value or the first argument: the shell offers the files.
      {{"schemas-import", ""}, ":0\n", {}},
      {{"schema-verify", "--file", "gr"}, ":0\n", {}},
      {{"certificates", "--file="}, ":0\n", {}},
      {{"init", "--device-oidc-ca-cert", ""}, ":0\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.words));
    CompleteFixture f;
    std::string before = f.home.ReadFile("plugins/varnis/config.json");
    RunResult run = f.Kubectl(c.words);
    Check(f, c, run);
    // Completion only reads.
    EXPECT_EQ(f.home.ReadFile("plugins/varnis/config.json"), before);
    EXPECT_TRUE(f.server.unexpected().empty());
  }
}

TEST(KubectlCompleteTest, TheCompletionProgramAnswersAsKubectlShowsIt) {
  const Case cases[] = {
      {{"top"},
       "topics\ntopic\ntopic-create\ntopic-delete\ntopic-update\ntopic-partitions-set\n"
       "topic-replicas-set\ntopic-delete-records\n:4\n",
       {}},
      {{"he"}, "help\n:4\n", {}},
      // The command help shows.
      {{"help", "topic-d"}, "topic-delete\ntopic-delete-records\n:4\n", {}},
      {{"h", "gro"}, "groups\ngroup\ngroup-reset\ngroup-delete\n:4\n", {}},
      {{"help", "topic", ""}, ":4\n", {}},
      {{"topic", "--n"}, "--name\n:4\n", {}},
      {{"topics", "--"}, "--help\n--version\n--filter\n--internal\n--json\n:4\n", {}},
      {{"topics", "--filter", "x", "-"},
       "--help\n-h\n--version\n-v\n--internal\n-i\n--json\n:4\n",
       {}},
      {{"-"}, "--help\n-h\n--version\n-v\n:4\n", {}},
      {{"topics", ""}, ":4\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.words));
    CompleteFixture f;
    Check(f, c, f.home.Run(c.words, "", {}, kCompleteName));
  }
  CompleteFixture f;
  RunResult all = f.home.Run({""}, "", {}, kCompleteName);
  EXPECT_THAT(all.out, ::testing::StartsWith("init\ncluster\ncluster-config\nbroker\n"));
  EXPECT_THAT(all.out, ::testing::EndsWith("\nkafka-user-acl-remove\nhelp\nh\n:4\n"));
}

TEST(KubectlCompleteTest, TheAutocompleteSwitchKeepsItsOwnAnswers) {
  CompleteFixture f;
  // The command's hook: the first page of topics that match, each followed by a space.
  RunResult run = f.home.Run({"topic-delete", "--name", "ord", "--autocomplete"});
  EXPECT_EQ(run.out, "orders orders-dlq ");
  EXPECT_THAT(Sent(f.server), ElementsAre("GET /ui/topics?mode=cli&topic_filter=ord%2A"));
  // A command without a hook completes only flag names.
  f.server.ClearRequests();
  RunResult group = f.home.Run({"group", "--group", "", "--autocomplete"});
  EXPECT_EQ(group.out, "");
  EXPECT_TRUE(f.server.requests().empty());
}

TEST(KubectlCompleteTest, BeforeInitFixedValuesButNoNamesAndNoMessage) {
  PluginHome home;
  std::filesystem::create_symlink(PluginBinary(), home.bin_dir() + "/" + kCompleteName);
  for (const Case& c : {
           Case{{"topic", "--name", ""}, ":4\n", {}},
           Case{{"topic-delete", ""}, ":4\n", {}},
           Case{{"group-reset", "--mode", "e"}, "earliest\n:4\n", {}},
           Case{{"topic-d"}, "topic-delete\ntopic-delete-records\n:4\n", {}},
       }) {
    SCOPED_TRACE(::testing::PrintToString(c.words));
    RunResult run = home.Run(c.words, "", {}, kCompleteName);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
    // Nor is a configuration made.
    EXPECT_FALSE(std::filesystem::exists(home.dir() + "/plugins/varnis/config.json"));
  }
}

TEST(KubectlCompleteTest, ADamagedConfigurationIsLeftAsItIsAndNothingIsSaid) {
  PluginHome home;
  std::filesystem::create_symlink(PluginBinary(), home.bin_dir() + "/" + kCompleteName);
  const std::string damaged = R"({"auth-type":"scram-sha-512","endpoints":{"api-url":"http:)";
  home.WriteFile("plugins/varnis/config.json", damaged);
  RunResult run = home.Run({"topic-delete", ""}, "", {}, kCompleteName);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, ":4\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(home.ReadFile("plugins/varnis/config.json"), damaged);
  // Not set aside either.
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry :
       std::filesystem::directory_iterator(home.dir() + "/plugins/varnis")) {
    ++files;
  }
  EXPECT_EQ(files, 1u);
}

TEST(KubectlCompleteTest, ASlowOrDeadServerOffersNothingWithinTwoSeconds) {
  CompleteFixture slow;
  slow.server.On("GET", "/ui/topics", [](const RecordedRequest&) {
    std::this_thread::sleep_for(std::chrono::seconds(5));
    return FakeResponse{200, TopicsJson({"late"})};
  });
  auto start = std::chrono::steady_clock::now();
  RunResult run = slow.home.Run({"topic-delete", ""}, "", {}, kCompleteName);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, ":4\n");
  EXPECT_EQ(run.err, "");
  EXPECT_LT(seconds, 3.5);

  PluginHome dead;
  std::filesystem::create_symlink(PluginBinary(), dead.bin_dir() + "/" + kCompleteName);
  dead.WriteScramConfig("http://127.0.0.1:" + std::to_string(ClosedPort()));
  RunResult refused = dead.Run({"group", "--group", ""}, "", {}, kCompleteName);
  EXPECT_EQ(refused.exit_status, 0);
  EXPECT_EQ(refused.out, ":4\n");
  EXPECT_EQ(refused.err, "");
}

TEST(KubectlCompleteTest, AnExpiredLoginIsUsedAsItIsNeverRefreshed) {
  CompleteFixture f;
  // A device login whose token ran out: completion must not spend the refresh token (nor write
  // the file), so it asks with the stored token, and takes the refusal quietly.
  f.home.WriteFile("plugins/varnis/config.json",
                   R"({"auth-type":"device-oidc","access-token":"old-token",)"
                   R"("refresh-token":"r","expiry":"2000-01-01T00:00:00Z",)"
                   R"("token-url":")" +
                       f.server.url() + R"(/token","endpoints":{"api-url":")" + f.server.url() +
                       R"("}})");
  f.server.On("GET", "/admin/cluster", FakeResponse{401, R"({"message":"expired"})"});
  std::string before = f.home.ReadFile("plugins/varnis/config.json");
  RunResult run = f.home.Run({"broker", ""}, "", {}, kCompleteName);
  EXPECT_EQ(run.out, ":4\n");
  EXPECT_EQ(run.err, "");
  ASSERT_EQ(f.server.requests().size(), 1u);
  EXPECT_EQ(f.server.requests()[0].Line(), "GET /admin/cluster");
  EXPECT_EQ(f.server.requests()[0].Header("Authorization"), "Bearer old-token");
  EXPECT_EQ(f.home.ReadFile("plugins/varnis/config.json"), before);
}

}  // namespace
}  // namespace vn::testing
