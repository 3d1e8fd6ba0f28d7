// A name, id or version given on the command line is one path segment of the request, whatever
// it holds: it never names another resource ("." or ".." folded away, "/" starting a segment of
// its own) and never ends the path ("?" or "#"). Each case runs the built binary and compares
// the raw request target the server read.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/admin_fixture.h"
#include "e2e/harness.h"
#include "fakes/fake_http_server.h"
#include "fakes/fake_kube_api.h"
#include "kube/kube_test_util.h"

namespace vn::testing {
namespace {

struct Name {
  std::string text;
  std::string segment;  // as it must arrive
  std::string inner;    // as it must arrive with more text after it in the same segment
};

const std::vector<Name>& HostileNames() {
  static const std::vector<Name> names = {
      {".", "%2E", "."},
      {"..", "%2E%2E", ".."},
      {"a/b", "a%2Fb", "a%2Fb"},
      {"%2e", "%252e", "%252e"},
      {"?x", "%3Fx", "%3Fx"},
      {"#x", "%23x", "%23x"},
      {"\xe6\x97\xa5\xe6\x9c\xac", "%E6%97%A5%E6%9C%AC", "%E6%97%A5%E6%9C%AC"},
      {"a b\r\nX: y", "a%20b%0D%0AX%3A%20y", "a%20b%0D%0AX%3A%20y"},
  };
  return names;
}

// "METHOD path" of every request, the path exactly as it arrived.
std::vector<std::string> Targets(const FakeHttpServer& server) {
  std::vector<std::string> targets;
  for (const RecordedRequest& r : server.requests()) targets.push_back(r.method + " " + r.path);
  return targets;
}

struct Operation {
  // The command line for a name.
  std::function<std::vector<std::string>(const std::string&)> args;
  // The request the name goes into, "METHOD path" with "@" where the escaped name goes ("^"
  // where it goes with more text after it); empty when the name is refused before anything is
  // sent.
  std::string request;
  // Requests the command sends before it, with their answers (the same placeholders).
  std::vector<std::pair<std::string, std::string>> before = {};
  // An empty name is as good as none (another name is taken); otherwise it is refused.
  bool empty_is_unset = false;
};

// `text` with the name in place of each placeholder: "@" the segment, "^" the inner form, "$"
// the name as JSON string content (in an answer).
std::string WithName(std::string text, const Name& name) {
  std::string json = nlohmann::json(name.text).dump();
  json = json.substr(1, json.size() - 2);
  for (size_t at = text.find_first_of("@^$"); at != std::string::npos;
       at = text.find_first_of("@^$", at)) {
    const std::string& value = text[at] == '@' ? name.segment : text[at] == '^' ? name.inner : json;
    text.replace(at, 1, value);
    at += value.size();
  }
  return text;
}

constexpr char kTopic[] = R"({"name":"t","partition_count":1,"replication_factor":1})";
// A Kafka user answer with `acls`.
std::string User(const std::string& acls) {
  return R"({"name":"bob","authentication":"tls","authorization":{"type":"simple","acls":)" + acls +
         R"(},"username":"CN=bob","secret":"bob"})";
}

// A schema's versions: "1", and one named by the name under test.
constexpr char kVersions[] =
    R"({"count":2,"versions":[{"version":"1","name":"1.0.0","createdOn":"2023-05-04T10:15:30+0000",)"
    R"("type":"AVRO","state":"ENABLED","globalId":1},{"version":"$","name":"2.0.0",)"
    R"("createdOn":"2023-05-04T10:15:30+0000","type":"AVRO","state":"ENABLED","globalId":2}]})";

// The registry is stored under its own address, which the plug-in uses as given.
constexpr char kRegistry[] = "/registry";

void ExpectOneSegment(const Operation& op) {
  std::vector<Name> names = HostileNames();
  // An empty name would leave its segment out and name the collection around it.
  if (!op.empty_is_unset) names.push_back({"", "", ""});
  for (const Name& name : names) {
    std::vector<std::string> args = op.args(name.text);
    SCOPED_TRACE(::testing::PrintToString(args));
    // A device-OIDC user whose token does not expire: every command takes it, the Kafka user
    // commands only it.
    Fixture f;
    f.home.WriteFile("plugins/varnis/config.json",
                     R"({"auth-type":"device-oidc","access-token":"t0ken",)"
                     R"("refresh-token":"r","expiry":"0001-01-01T00:00:00Z",)"
                     R"("endpoints":{"api-url":")" +
                         f.server.url() + R"(","schema-reg-url":")" + f.server.url() + kRegistry +
                         R"("}})");
    f.home.WriteFile("order.avsc", R"({"type":"record","name":"order","fields":[]})");
    std::vector<std::string> expected;
    for (const auto& [request, answer] : op.before) {
      std::string line = WithName(request, name);
      size_t space = line.find(' ');
      f.server.On(line.substr(0, space), line.substr(space + 1),
                  FakeResponse{200, WithName(answer, name)});
      expected.push_back(line);
    }
    if (!op.request.empty() && !name.text.empty()) expected.push_back(WithName(op.request, name));
    if (name.text.empty()) expected.clear();
    RunResult run = f.home.Run(args, "y\ny\n");
    EXPECT_EQ(Targets(f.server), expected) << run.out << run.err;
    // A refusal: a failure, or the usage of the command with status 1.
    if (op.request.empty() || name.text.empty()) {
      EXPECT_TRUE(run.exit_status != 0 || run.err.starts_with("FAILED\n")) << run.out << run.err;
    }
  }
}

// Every operation of the admin API and the registry that takes a name, an id or a version.
const std::vector<Operation>& AdminOperations() {
  using Args = std::vector<std::string>;
  const std::string destinations = "/georeplication/destinationclusters/";
  const std::string artifacts = std::string(kRegistry) + "/groups/default/artifacts/";
  static const std::vector<Operation> operations = {
      {[](const std::string& n) { return Args{"topic", n}; }, "GET /ui/topics/@"},
      {[](const std::string& n) { return Args{"topic-delete", n, "-f"}; },
       "DELETE /admin/topics/@"},
      {[](const std::string& n) { return Args{"topic-update", n, "-c", "retention.ms=1"}; },
       "PATCH /admin/topics/@",
       {{"GET /ui/topics/@", kTopic}}},
      {[](const std::string& n) { return Args{"topic-partitions-set", n, "-p", "3"}; },
       "PATCH /admin/topics/@"},
      {[](const std::string& n) { return Args{"topic-replicas-set", n, "-r", "3"}; },
       "PATCH /admin/topics/@/replicas"},
      {[](const std::string& n) { return Args{"topic-delete-records", n, "-p", "0:1", "-f"}; },
       "DELETE /admin/topics/@/records"},
      {[](const std::string& n) { return Args{"group", n}; }, "GET /admin/consumergroups/@"},
      {[](const std::string& n) { return Args{"group-reset", n, "-t", "t1", "-m", "earliest"}; },
       "PATCH /admin/consumergroups/@"},
      {[](const std::string& n) { return Args{"group-delete", n, "-f"}; },
       "DELETE /admin/consumergroups/@"},
      {[](const std::string& n) { return Args{"geo-cluster", "-d", n}; },
       "GET " + destinations + "@"},
      {[](const std::string& n) { return Args{"geo-cluster-remove", "-d", n}; },
       "DELETE " + destinations + "@"},
      {[](const std::string& n) { return Args{"geo-replicator-create", "-d", n, "-t", "a"}; },
       "POST " + destinations + "@/georeplicators"},
      {[](const std::string& n) { return Args{"geo-replicator-pause", "-d", n, "-n", "r1"}; },
       "PUT " + destinations + "@/georeplicators/r1/status"},
      {[](const std::string& n) { return Args{"geo-replicator-pause", "-d", "d1", "-n", n}; },
       "PUT " + destinations + "d1/georeplicators/@/status"},
      {[](const std::string& n) { return Args{"geo-replicator-resume", "-d", "d1", "-n", n}; },
       "PUT " + destinations + "d1/georeplicators/@/status"},
      {[](const std::string& n) { return Args{"geo-replicator-restart", "-d", "d1", "-n", n}; },
       "PUT " + destinations + "d1/georeplicators/^.MirrorSourceConnector/status"},
      {[](const std::string& n) { return Args{"geo-replicator-delete", "-d", "d1", "-n", n}; },
       "DELETE " + destinations + "d1/georeplicators/@"},
      {[](const std::string& n) {
         return Args{"geo-replicator-topics-add", "-d", "d1", "-n", n, "-t", "a"};
       },
       "PATCH " + destinations + "d1/georeplicators/@/topics"},
      {[](const std::string& n) {
         return Args{"geo-replicator-topics-remove", "-d", "d1", "-n", n, "-t", "a"};
       },
       "PATCH " + destinations + "d1/georeplicators/@/topics"},
      {[](const std::string& n) { return Args{"kafka-user", n}; }, "GET /strimzi/kafkauser/@"},
      {[](const std::string& n) { return Args{"kafka-user-delete", "--name", n, "--force"}; },
       "DELETE /strimzi/kafkauser/@"},
      {[](const std::string& n) {
         return Args{"kafka-user-acl-add", "--name", n, "--topic", "t", "-o", "Write"};
       },
       "PATCH /strimzi/kafkauser/@",
       {{"GET /strimzi/kafkauser/@", User("[]")}}},
      {[](const std::string& n) {
         return Args{"kafka-user-acl-remove", "--name", n, "--topic", "t", "-o", "Write"};
       },
       "PATCH /strimzi/kafkauser/@",
       {{"GET /strimzi/kafkauser/@", User(R"([{"host":"*","operation":"Write","resource":{"name":"t",)"
                                       R"("patternType":"literal","type":"topic"}}])")}}},
      {[](const std::string& n) { return Args{"schema", n}; }, "GET " + artifacts + "@/versions"},
      {[](const std::string& n) { return Args{"schema", "orders", "--version", n}; },
       "GET " + artifacts + "orders/versions/@"},
      {[](const std::string& n) { return Args{"schema-remove", n, "--force"}; },
       "DELETE " + artifacts + "@"},
      {[](const std::string& n) { return Args{"schema-modify", n, "-v", "1", "--disable", "--force"}; },
       "PUT " + artifacts + "@/versions/1/state",
       {{"GET " + artifacts + "@/versions", kVersions}}},
      {[](const std::string& n) {
         return Args{"schema-modify", "orders", "-v", n, "--disable", "--force"};
       },
       "PUT " + artifacts + "orders/versions/@/state",
       {{"GET " + artifacts + "orders/versions", kVersions}}},
      {[](const std::string& n) { return Args{"schema-add", "order.avsc", "--name", n}; },
       "POST " + artifacts + "@/versions",
       {{"GET " + artifacts + "@/versions", kVersions}},
       true},
      {[](const std::string& n) { return Args{"schema-verify", "order.avsc", "--name", n}; },
       "PUT " + artifacts + "@/test",
       {{"GET " + artifacts + "@/versions", kVersions}},
       true},
      // Broker ids are whole numbers: any other text is refused before anything is sent.
      {[](const std::string& n) { return Args{"broker", n}; }, ""},
      {[](const std::string& n) { return Args{"broker-config", "--broker", n}; }, ""},
  };
  return operations;
}

// One run per row, so that the rows spread over the test shards.
class PathSegmentTest : public ::testing::TestWithParam<size_t> {};

TEST_P(PathSegmentTest, EveryNameGoesOutAsOneEscapedSegment) {
  ExpectOneSegment(AdminOperations()[GetParam()]);
}

INSTANTIATE_TEST_SUITE_P(AdminApiAndRegistry, PathSegmentTest,
                         ::testing::Range<size_t>(0, AdminOperations().size()));

// init reads the Kubernetes API: the namespace and the user name given are segments too.
TEST(KubePathSegmentTest, EveryNameGoesOutAsOneEscapedSegment) {
  using Args = std::vector<std::string>;
  constexpr char kGroup[] = "varnis.mavrel.com";
  const std::string apis = std::string("/apis/") + kGroup + "/v1beta2/namespaces/";
  const Operation kube_operations[] = {
      {[](const std::string& n) {
         return Args{"init", "-t", "scram-sha-512", "-u", n, "-p", "pw", "-n", "kafka"};
       },
       "GET " + apis + "kafka/kafkausers/@"},
      {[](const std::string& n) {
         return Args{"init", "-t", "scram-sha-512", "-u", "alice", "-p", "pw", "-n", n};
       },
       "GET " + apis + "@/varnis"},
  };
  for (const Operation& op : kube_operations) {
    for (const Name& name : HostileNames()) {
      std::vector<std::string> args = op.args(name.text);
      SCOPED_TRACE(::testing::PrintToString(args));
      PluginHome home;
      FakeKubeApi kube;
      kube.AddResourceType(kGroup, "v1beta2", "varnis", "Varnis", true);
      kube.AddResourceType(kGroup, "v1beta2", "kafkausers", "KafkaUser", true);
      kube.AddNamespace("kafka");
      kube.AddResource(kGroup, "v1beta2", "varnis", "Varnis",
                       {{"metadata", {{"name", "prod"}, {"namespace", "kafka"}}},
                        {"status",
                         {{"endpoints", {{{"name", "admin"}, {"type", "API"}, {"uri", "x"}}}}}}});
      home.WriteFile("kubeconfig", kube::testing::KubeconfigText(kube.url(), {}, {}));
      RunResult run = home.Run(args, "", {{"KUBECONFIG", home.dir() + "/kubeconfig"}});
      std::vector<std::string> sent;
      for (const KubeRequest& r : kube.requests()) sent.push_back(r.method + " " + r.path);
      EXPECT_THAT(sent, ::testing::Contains(WithName(op.request, name))) << run.out << run.err;
    }
  }
}

}  // namespace
}  // namespace vn::testing
