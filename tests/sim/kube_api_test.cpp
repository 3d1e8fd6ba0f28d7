// The Kubernetes API beside the admin API: HTTPS with a certificate of the simulator's CA, a
// bearer token, and the instance, its Kafka users and the operator's definitions as the plug-in
// and kubectl read them.
#include "vn-sim/kube_api.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "sim/sim_fixture.h"
#include "vn-sim/certificates.h"

namespace vn::sim::testing {
namespace {

using nlohmann::json;

constexpr char kToken[] = "kube-token";
constexpr char kGroupPath[] = "/apis/varnis.mavrel.com/v1beta2";

// Starts a simulator with its Kubernetes API turned on and writes the CA to a file that each HTTPS
// request is verified against. Resources are read through Get, while sim_ reaches the admin API of
// the same simulator, so a test can change something on one side and look at it on the other.
class KubeApiTest : public ::testing::Test {
 protected:
  KubeApiTest()
      : sim_([](RouterOptions& options) {
          options.kube.token = kToken;
          // Nothing is fetched from this address; it only has to come back as the third endpoint
          // of the instance.
          options.kube.oidc_issuer = "http://127.0.0.1:1";
        }) {
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the first request reads it.
    std::ofstream(ca_file_) << SimCa().pem;
  }
  ~KubeApiTest() override { std::remove(ca_file_.c_str()); }

  // A GET over HTTPS that verifies the server against the simulator's CA.
  Reply Get(const std::string& path, const std::string& token = kToken,
            const std::string& method = "GET") {
    httplib::SSLClient client("127.0.0.1", sim_.server().kube_port());
    client.set_ca_cert_path(ca_file_.c_str());
    client.enable_server_certificate_verification(true);
    httplib::Headers headers;
    // An empty token sends no Authorization header at all, which is a different case from a wrong
    // token.
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
    // Any method other than GET is sent as DELETE.
    auto result =
        method == "GET" ? client.Get(path.c_str(), headers) : client.Delete(path.c_str(), headers);
    // A failed certificate check ends here as well, so a status returned to a test always came
    // over a verified connection.
    if (!result) throw std::runtime_error("request failed: " + httplib::to_string(result.error()));
    return {result->status, result->body, result->headers};
  }

  // Keeps the order of the list, so callers compare order as well as content. The argument must be
  // a reply with an items array.
  std::vector<std::string> Names(const Reply& list) {
    std::vector<std::string> names;
    // Kept in a variable because a loop over a member of a temporary would outlive the temporary.
    const json body = list.json();
    for (const json& item : body["items"]) names.push_back(item["metadata"]["name"]);
    return names;
  }

  SimFixture sim_;
  // The process id keeps test processes running at the same time from overwriting or deleting each
  // other's file.
  std::string ca_file_ = "/tmp/vn-sim-kube-ca-" + std::to_string(::getpid()) + ".pem";
};

TEST_F(KubeApiTest, ServedOverVerifiedHttpsToTheTokenOnly) {
  ASSERT_EQ(sim_.server().kube_url(),
            "https://127.0.0.1:" + std::to_string(sim_.server().kube_port()));
  // No token, a wrong one, and the right one less its last letter, which a comparison of only the
  // shared prefix would accept.
  for (const std::string& token : {std::string(), std::string("wrong"), std::string("kube-toke")}) {
    Reply refused = Get("/api/v1/namespaces", token);
    EXPECT_EQ(refused.status, 401) << token;
    EXPECT_EQ(refused.json()["kind"], "Status");
  }
  EXPECT_EQ(Get("/api/v1/namespaces").status, 200);
  // Read only: the operator's resources change through the admin API.
  EXPECT_EQ(Get(std::string(kGroupPath) + "/namespaces/streaming/kafkausers/demo", kToken, "DELETE")
                .status,
            405);
  // The admin port does not serve it.
  EXPECT_EQ(sim_.Get("/api/v1/namespaces").status, 404);
}

TEST_F(KubeApiTest, DiscoveryNamesEveryTypeServed) {
  EXPECT_EQ(Get("/version").json()["major"], "1");
  json groups = Get("/apis").json()["groups"];
  std::vector<std::string> names;
  for (const json& group : groups) names.push_back(group["name"]);
  // Compares the whole list, so an extra, missing or reordered group fails.
  EXPECT_EQ(names, (std::vector<std::string>{"apiextensions.k8s.io", "varnis.mavrel.com"}));
  json resources = Get(kGroupPath).json()["resources"];
  std::vector<std::string> plurals;
  for (const json& r : resources) {
    plurals.push_back(r["name"]);
    EXPECT_TRUE(r["namespaced"]);
    // Every type listed answers a list.
    EXPECT_EQ(Get(std::string(kGroupPath) + "/" + r["name"].get<std::string>()).status, 200);
  }
  EXPECT_EQ(plurals, (std::vector<std::string>{"varnis", "kafkausers", "kafkaconnectors"}));
  EXPECT_EQ(Get("/api/v1").json()["resources"][0]["name"], "namespaces");
  EXPECT_EQ(Get("/apis/no.such.group/v1/things").status, 404);
}

TEST_F(KubeApiTest, TheInstanceNamesTheSimulatorsAddresses) {
  EXPECT_EQ(Names(Get("/api/v1/namespaces")),
            (std::vector<std::string>{"default", "kube-system", "kube-public", "streaming"}));
  EXPECT_EQ(Get("/api/v1/namespaces/streaming").json()["status"]["phase"], "Active");
  EXPECT_EQ(Get("/api/v1/namespaces/elsewhere").status, 404);

  // Listed in its namespace and across all; none elsewhere.
  EXPECT_EQ(Names(Get(std::string(kGroupPath) + "/varnis")),
            std::vector<std::string>{"dev-cluster"});
  EXPECT_EQ(Names(Get(std::string(kGroupPath) + "/namespaces/default/varnis")),
            std::vector<std::string>{});
  json instance = Get(std::string(kGroupPath) + "/namespaces/streaming/varnis/dev-cluster").json();
  EXPECT_EQ(instance["kind"], "Varnis");
  EXPECT_EQ(instance["metadata"]["namespace"], "streaming");
  json endpoints = instance["status"]["endpoints"];
  ASSERT_EQ(endpoints.size(), 3u);
  // Compares the whole object, so an additional field would fail too. The address must be the
  // admin URL of this very simulator, whose port is known only once it runs.
  EXPECT_EQ(endpoints[0], json({{"name", "admin"}, {"type", "API"}, {"uri", sim_.url()}}));
  EXPECT_EQ(endpoints[1]["uri"], sim_.url() + "/registry");
  EXPECT_EQ(endpoints[2]["uri"], "http://127.0.0.1:1");
  // Every listener the resource declares outside the cluster has a bootstrap address in its
  // status.
  for (const json& listener : instance["spec"]["strimziOverrides"]["kafka"]["listeners"]) {
    // Listeners are matched by name, so the two lists may differ in order, and the status may name
    // others besides.
    bool found = false;
    for (const json& status : instance["status"]["kafkaListeners"])
      found = found || status["name"] == listener["name"];
    EXPECT_TRUE(found) << listener;
  }
  EXPECT_EQ(Get(std::string(kGroupPath) + "/namespaces/streaming/varnis/other").status, 404);
  // Without a namespace only the list is served; a single instance has to be asked for inside its
  // namespace.
  EXPECT_EQ(Get(std::string(kGroupPath) + "/varnis/dev-cluster").status, 404);
}

TEST_F(KubeApiTest, KafkaUsersFollowTheAdminApi) {
  const std::string users = std::string(kGroupPath) + "/namespaces/streaming/kafkausers";
  EXPECT_EQ(Names(Get(users)),
            (std::vector<std::string>{"analytics", "orders-app", "payments-app"}));
  // Created through the admin API on purpose: the Kubernetes side is read-only and must show the
  // new user at once, without a restart.
  Reply created = sim_.Send(
      "POST", "/strimzi/ui/kafkauser",
      R"({"name":"bob","canConsume":true,"canProduce":false,"canCreate":false,)"
      R"("authentication":"scram-sha-512","topics":"orders","topicsPatternType":"literal",)"
      R"("consumerGroup":"bob","consumerGroupPatternType":"literal","transactionalId":"",)"
      R"("transactionalIdPatternType":"literal"})");
  ASSERT_EQ(created.status, 201) << created.body;
  json bob = Get(users + "/bob").json();
  EXPECT_EQ(bob["metadata"]["labels"]["varnis.mavrel.com/cluster"], "dev-cluster");
  EXPECT_EQ(bob["spec"]["authentication"]["type"], "scram-sha-512");
  // Compared with the admin API's own answer instead of a fixed text, so the two views of the
  // access rules cannot drift apart.
  EXPECT_EQ(bob["spec"]["authorization"], created.json()["authorization"]);
  ASSERT_EQ(sim_.Send("DELETE", "/strimzi/kafkauser/bob").status, 204);
  EXPECT_EQ(Get(users + "/bob").status, 404);
}

TEST_F(KubeApiTest, ResourceDefinitionsGiveGroupAndVersion) {
  // A definition is addressed by its plural name and group joined with a dot.
  json crd = Get("/apis/apiextensions.k8s.io/v1/customresourcedefinitions/"
                 "kafkaconnectors.varnis.mavrel.com")
                 .json();
  EXPECT_EQ(crd["spec"]["group"], "varnis.mavrel.com");
  EXPECT_EQ(crd["spec"]["versions"][0]["name"], "v1beta2");
  EXPECT_EQ(crd["spec"]["names"]["kind"], "KafkaConnector");
  // One definition for each of the three types that discovery lists.
  EXPECT_EQ(Names(Get("/apis/apiextensions.k8s.io/v1/customresourcedefinitions")).size(), 3u);
  EXPECT_EQ(Get("/apis/apiextensions.k8s.io/v1/customresourcedefinitions/x.example").status, 404);
}

TEST(KubeconfigTextTest, ValuesAreQuotedAndTheCaIsCarried) {
  // Each value would break unquoted or unescaped YAML: the token contains a quote, which must come
  // out as \", and "ns: x" would read as a nested mapping. The CA is carried as Base64, so "PEM"
  // becomes "UEVN".
  std::string text = KubeconfigText("https://127.0.0.1:1", "to\"ken", "ns: x", "PEM");
  EXPECT_NE(text.find("    server: \"https://127.0.0.1:1\"\n"), std::string::npos);
  EXPECT_NE(text.find("    token: \"to\\\"ken\"\n"), std::string::npos);
  EXPECT_NE(text.find("    namespace: \"ns: x\"\n"), std::string::npos);
  EXPECT_NE(text.find("certificate-authority-data: \"UEVN\"\n"), std::string::npos);
  EXPECT_NE(text.find("current-context: vn-sim\n"), std::string::npos);
}

// The token is what turns the API on; without one the URL is empty.
TEST(KubeApiOffTest, NoTokenNoKubernetesApi) {
  SimFixture sim;
  EXPECT_EQ(sim.server().kube_url(), "");
}

}  // namespace
}  // namespace vn::sim::testing
