// End-to-end runs of `init` for SCRAM users: the real binary against a fake admin API and, for
// discovery, a fake Kubernetes API over HTTPS with a test CA and a bearer token.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "e2e/harness.h"
#include "fakes/fake_http_server.h"
#include "fakes/fake_kube_api.h"
#include "fakes/test_pki.h"
#include "kube/kube_test_util.h"

namespace vn::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using Json = nlohmann::json;

constexpr const char* kGroup = "varnis.mavrel.com";
constexpr const char* kKubeToken = "kube-t0ken-value";

unsigned FileMode(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// A Varnis instance with an admin endpoint and, optionally, more status and spec.
Json Instance(const std::string& name, const std::string& ns, const std::string& admin,
              Json extra_endpoints = Json::array()) {
  Json endpoints = Json::array({{{"name", "admin"}, {"type", "API"}, {"uri", admin}}});
  for (Json& e : extra_endpoints) endpoints.push_back(std::move(e));
  return {{"metadata", {{"name", name}, {"namespace", ns}}},
          {"spec", Json::object()},
          {"status", {{"endpoints", endpoints}}}};
}

Json KafkaUser(const std::string& name, const std::string& ns, const std::string& cluster) {
  return {{"metadata",
           {{"name", name},
            {"namespace", ns},
            {"labels", {{std::string(kGroup) + "/cluster", cluster}}}}}};
}

// The summary table as init prints it: a heading line of two empty headings, then label and
// value padded to the widest label, each cell followed by a three-space gap.
std::string Summary(const std::vector<std::pair<std::string, std::string>>& rows) {
  size_t width = 0;
  for (const auto& row : rows) width = std::max(width, row.first.size());
  std::string text(width + 6, ' ');
  text += '\n';
  for (const auto& [label, value] : rows) {
    text += label + std::string(width - label.size(), ' ') + "   " + value + "   \n";
  }
  return text;
}

std::vector<std::string> Lines(const std::vector<KubeRequest>& requests) {
  std::vector<std::string> lines;
  for (const KubeRequest& r : requests) lines.push_back(r.Line());
  return lines;
}

class InitE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    admin_.On("GET", "/liveness", FakeResponse{200, R"({"status":"OK"})"});
    admin_.On("GET", "/ui/authenticateKafkaUser", FakeResponse{200, "{}"});
    env_["KUBECONFIG"] = home_.dir() + "/no-such-kubeconfig";
  }

  // A fake Kubernetes API over HTTPS that accepts one bearer token, and a kubeconfig for it.
  FakeKubeApi& Kube() {
    if (!kube_) {
      MakePki();
      kube_ = std::make_unique<FakeKubeApi>(
          FakeKubeOptions{.cert_file = pki_.server.cert_file, .key_file = pki_.server.key_file});
      kube_->AcceptToken(kKubeToken);
      kube_->AddResourceType(kGroup, "v1beta2", "varnis", "Varnis", true);
      kube_->AddResourceType(kGroup, "v1beta2", "kafkausers", "KafkaUser", true);
      UseKubeconfig(kube_->url());
    }
    return *kube_;
  }
  void MakePki() {
    std::filesystem::create_directories(home_.dir() + "/pki");
    pki_ = MakeTestPki(home_.dir() + "/pki");
  }
  void UseKubeconfig(const std::string& server) {
    std::string path = home_.dir() + "/kubeconfig";
    kube::testing::WriteText(
        path, kube::testing::KubeconfigText(server, {{"certificate-authority", pki_.ca_file}},
                                            {{"token", kKubeToken}}));
    env_["KUBECONFIG"] = path;
  }
  void AddInstance(const Json& instance) {
    Kube().AddResource(kGroup, "v1beta2", "varnis", "Varnis", instance);
  }
  void AddKafkaUser(const Json& user) {
    Kube().AddResource(kGroup, "v1beta2", "kafkausers", "KafkaUser", user);
  }

  RunResult Init(std::vector<std::string> args, const std::string& input = "") {
    args.insert(args.begin(), "init");
    return home_.Run(args, input, env_);
  }
  Json Stored() const { return Json::parse(home_.ReadFile("plugins/varnis/config.json")); }
  unsigned StoredMode() const { return FileMode(home_.plugin_config_path()); }

  PluginHome home_;
  FakeHttpServer admin_;
  std::map<std::string, std::string> env_;
  TestPki pki_;
  std::unique_ptr<FakeKubeApi> kube_;
};

TEST_F(InitE2eTest, ManualRoadWithCredentialsGiven) {
  RunResult run = Init({"--auth-type", "scram-sha-512", "--username", "alice", "--password",
                        "pa:ss:word", "--api-url", admin_.url()},
                       "n\n");
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "\nIs there a Schema Registry Endpoint (y/n)?> n\nOK\n" +
                Summary({{"Varnis API endpoint:", admin_.url()},
                         {"Varnis API status:", "OK"},
                         {"Varnis Schema Registry endpoint:", "Schema Registry URL not provided."},
                         {"Authentication type:", "SCRAM-SHA-512"}}) +
                "OK\n");
  Json stored = Stored();
  EXPECT_EQ(stored["auth-type"], "scram-sha-512");
  // Base64 of "alice:pa:ss:word": the password is kept whole.
  EXPECT_EQ(stored["authentication"], "YWxpY2U6cGE6c3M6d29yZA==");
  EXPECT_EQ(stored["endpoints"],
            (Json{{"api-url", admin_.url()}, {"clientauth-url", ""}, {"schema-reg-url", ""}}));
  EXPECT_EQ(stored["operator-based"], true);
  EXPECT_EQ(StoredMode(), 0600u);
  auto requests = admin_.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].Line(), "GET /liveness");
  EXPECT_EQ(requests[1].Line(), "GET /ui/authenticateKafkaUser");
  EXPECT_EQ(requests[1].Header("Authorization"), "Basic YWxpY2U6cGE6c3M6d29yZA==");
}

TEST_F(InitE2eTest, AuthTypeMustBeExactOtherwiseItIsAsked) {
  // A cluster without instances: after the question, the manual road.
  Kube().AddNamespace("kafka");
  RunResult run =
      Init({"--auth-type", "SCRAM-SHA-512", "--api-url", admin_.url()}, "1\nalice\nsecret\nn\n");
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_THAT(run.out,
              ::testing::StartsWith("Select authentication type from below:\n1. scram-sha-512\n"
                                    "2. device-oidc\nEnter a number> 1\n\nUsername> alice\n\n"
                                    "Password> \nOK\n"));
  EXPECT_EQ(Stored()["auth-type"], "scram-sha-512");
  EXPECT_EQ(Stored()["authentication"], "YWxpY2U6c2VjcmV0");
}

TEST_F(InitE2eTest, SkippingCertificateChecksIsRememberedByTheHost) {
  RunResult run =
      Init({"--auth-type", "scram-sha-512", "-u", "alice", "-p", "pw", "--api-url", admin_.url(),
            "--schema-reg-url", "https://registry.test", "--skip-ssl-validation"});
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(Json::parse(home_.ReadFile("config.json"))["SSLDisabled"], true);
  EXPECT_EQ(Stored()["skip-ssl-validation"], true);
  EXPECT_EQ(Stored()["endpoints"]["schema-reg-url"], "https://registry.test");
}

TEST_F(InitE2eTest, WithoutAnAnswerToTheTypeQuestionNothingHappens) {
  RunResult run = Init({"--api-url", admin_.url()});
  const std::string question =
      "Select authentication type from below:\n1. scram-sha-512\n2. device-oidc\nEnter a number> ";
  EXPECT_EQ(run.out, question + "\nPlease enter a number between 1 to 2.\n" + question);
  EXPECT_EQ(run.err, "FAILED\nCould not read from input: EOF\n\n");
  EXPECT_TRUE(admin_.requests().empty());
}

TEST_F(InitE2eTest, DeviceOidcFailuresBeforeTheLogin) {
  struct Case {
    const char* name;
    FakeResponse liveness;
    FakeResponse cli_config;
    std::string out;
    std::string err;
  };
  const std::vector<Case> cases = {
      {"admin API down",
       {503, R"({"message":"maintenance"})"},
       {200, "{}"},
       "",
       "FAILED\nThe below error occured while connecting to Admin API:\nError response from "
       "server. Status code: 503. maintenance\n\n"},
      {"no OIDC settings",
       {200, R"({"status":"OK"})"},
       {404, R"({"message":"not found"})"},
       "\nIs there a Schema Registry Endpoint (y/n)?> y\nSchema Registry URL> https://sr.test\n",
       "FAILED\nAuthentication failed.\nAn error occured while fetching OIDC server info.\nError: "
       "Error response from server. Status code: 404. not found\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    home_.WriteFile("plugins/varnis/config.json",
                    R"({"auth-type":"device-oidc","access-token":"old","refresh-token":"old"})");
    admin_.On("GET", "/liveness", c.liveness);
    admin_.On("GET", "/cliConfig", c.cli_config);
    RunResult run =
        Init({"--auth-type", "device-oidc", "--api-url", admin_.url()}, "y\nhttps://sr.test\n");
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    Json stored = Stored();
    EXPECT_EQ(stored["access-token"], "");
    EXPECT_EQ(stored["refresh-token"], "");
    EXPECT_EQ(stored["auth-type"], "device-oidc");
    EXPECT_EQ(StoredMode(), 0600u);
  }
}

TEST_F(InitE2eTest, AnUnreadableStoredExpiryStopsEveryCommand) {
  home_.WriteFile("plugins/varnis/config.json", Json{{"auth-type", "device-oidc"},
                                                     {"endpoints", {{"api-url", admin_.url()}}},
                                                     {"device-client-id", "kubectl-vn"},
                                                     {"token-url", admin_.url() + "/token"},
                                                     {"access-token", "at"},
                                                     {"refresh-token", "rt"},
                                                     {"expiry", "next Tuesday"}}
                                                    .dump());
  RunResult run = home_.Run({"cluster"}, "", env_);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "FAILED\nAn error occured while retrieving access token expiry\nparsing time \"next "
            "Tuesday\" as RFC 3339: not of the form 2006-01-02T15:04:05Z07:00\n\n");
  EXPECT_TRUE(admin_.requests().empty());
}

TEST_F(InitE2eTest, BrokenKubeconfig) {
  home_.WriteFile("kubeconfig", "clusters: [this is not\n");
  env_["KUBECONFIG"] = home_.dir() + "/kubeconfig";

  RunResult invalid = Init({"--auth-type", "foo"});
  EXPECT_EQ(invalid.exit_status, 0);
  EXPECT_EQ(invalid.out, "");
  EXPECT_THAT(invalid.err,
              ::testing::StartsWith("FAILED\nConfiguring Kubernetes client failed:\n"));
  EXPECT_THAT(invalid.err,
              HasSubstr("\nYou may need to login to the cluster using 'oc login' or 'kubectl "
                        "use-context'. If you are using IAM authentication from Zarlow use "
                        "'orbctl login'\n\n"));
  EXPECT_TRUE(admin_.requests().empty());

  RunResult asked = Init({"-u", "alice", "-p", "pw", "--api-url", admin_.url()}, "1\nn\n");
  EXPECT_EQ(asked.exit_status, 0);
  EXPECT_EQ(asked.err, "");
  EXPECT_THAT(asked.out, HasSubstr("Select authentication type from below:"));
  EXPECT_THAT(asked.out, HasSubstr("Authentication type:               SCRAM-SHA-512   \nOK\n"));
}

TEST_F(InitE2eTest, SingleInstanceIsChosenWithoutAPrompt) {
  Kube().AddNamespace("default");
  Kube().AddNamespace("kafka");
  Json prod = Instance(
      "prod", "kafka", admin_.url(),
      {{{"name", "ui"}, {"type", "UI"}, {"uri", "https://ui.example.test"}},
       {{"name", "apicurioregistry"}, {"type", "API"}, {"uri", "https://registry.example.test"}}});
  prod["spec"] = Json::parse(R"({"strimziOverrides":{"kafka":{"listeners":[
      {"name":"external","type":"route"},{"name":"plain","type":"internal"},
      {"name":"gone","type":"route"},{"name":"tls","type":"nodeport"}]}}})");
  prod["status"]["kafkaListeners"] = Json::parse(R"([
      {"name":"tls","bootstrapServers":"tls.example.test:9093"},
      {"name":"plain","bootstrapServers":"plain.example.test:9092"},
      {"name":"external","bootstrapServers":"ext.example.test:443"}])");
  AddInstance(Instance("prod", "default", "https://elsewhere.test"));  // alice is not there
  AddInstance(prod);
  AddInstance(Instance("dev", "kafka", "https://dev.test"));  // alice belongs to prod only
  AddKafkaUser(KafkaUser("alice", "kafka", "prod"));

  RunResult run = Init({"--auth-type", "scram-sha-512", "-u", "alice", "-p", "secret"});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, Summary({{"Namespace:", "kafka"},
                              {"Name:", "prod"},
                              {"Varnis API endpoint:", admin_.url()},
                              {"Varnis API status:", "OK"},
                              {"Varnis UI address:", "https://ui.example.test"},
                              {"Apicurio Registry endpoint:", "https://registry.example.test"},
                              {"Varnis bootstrap addresses:", "ext.example.test:443"},
                              {"", "tls.example.test:9093"}}) +
                         "OK\n");
  Json stored = Stored();
  EXPECT_EQ(stored["namespace"], "kafka");
  EXPECT_EQ(stored["helm-release"], "prod");
  EXPECT_EQ(stored["endpoints"], (Json{{"api-url", admin_.url()},
                                       {"clientauth-url", ""},
                                       {"schema-reg-url", "https://registry.example.test"}}));
  EXPECT_EQ(stored["operator-based"], true);
  EXPECT_EQ(StoredMode(), 0600u);

  const std::string apis = std::string("/apis/") + kGroup + "/v1beta2/namespaces/";
  EXPECT_THAT(
      Lines(Kube().requests()),
      ElementsAre("GET /api/v1/namespaces", "GET " + apis + "default/varnis",
                  "GET " + apis + "kafka/varnis", "GET " + apis + "default/kafkausers/alice",
                  "GET " + apis + "kafka/kafkausers/alice"));
  for (const KubeRequest& r : Kube().requests()) {
    EXPECT_EQ(r.Header("Authorization"), std::string("Bearer ") + kKubeToken);
  }
  EXPECT_TRUE(Kube().unexpected().empty());
}

TEST_F(InitE2eTest, SameNameInTwoNamespacesIsChosenByNamespace) {
  FakeHttpServer other;
  other.On("GET", "/liveness", FakeResponse{200, R"({"status":"OK"})"});
  other.On("GET", "/ui/authenticateKafkaUser", FakeResponse{200, "{}"});
  Kube().AddNamespace("ns-a");
  Kube().AddNamespace("ns-b");
  AddInstance(Instance("prod", "ns-a", admin_.url()));
  AddInstance(Instance("prod", "ns-b", other.url()));
  AddKafkaUser(KafkaUser("alice", "ns-a", "prod"));
  AddKafkaUser(KafkaUser("alice", "ns-b", "prod"));

  RunResult first = Init({"--auth-type", "scram-sha-512", "-u", "alice", "-p", "pw"}, "1\n");
  EXPECT_EQ(first.err, "");
  EXPECT_THAT(first.out, ::testing::StartsWith("\nSelect an instance:\n1. prod ( Namespace:ns-a )\n"
                                               "2. prod ( Namespace:ns-b )\nEnter a number> 1\n"));
  EXPECT_THAT(first.out, ::testing::ContainsRegex("\nNamespace: +ns-a   \n"));
  EXPECT_EQ(Stored()["namespace"], "ns-a");
  EXPECT_EQ(Stored()["endpoints"]["api-url"], admin_.url());
  EXPECT_EQ(admin_.requests().size(), 2u);
  EXPECT_TRUE(other.requests().empty());

  RunResult second = Init({"--auth-type", "scram-sha-512", "-u", "alice", "-p", "pw"}, "2\n");
  EXPECT_EQ(second.err, "");
  EXPECT_EQ(Stored()["namespace"], "ns-b");
  EXPECT_EQ(Stored()["endpoints"]["api-url"], other.url());
  EXPECT_EQ(other.requests().size(), 2u);
}

TEST_F(InitE2eTest, ForbiddenNamespacesTakeTheManualRoad) {
  Kube().AddNamespace("kafka");
  Kube().FailWith("/api/v1/namespaces", 403, "Forbidden",
                  "namespaces is forbidden: User \"alice\" cannot list resource \"namespaces\"");
  AddInstance(Instance("prod", "kafka", "https://never.test"));
  RunResult run = Init({"--auth-type", "scram-sha-512", "-u", "alice", "-p", "pw", "--namespace",
                        "kafka", "--api-url", admin_.url()},
                       "n\n");
  EXPECT_EQ(run.err, "");
  EXPECT_THAT(run.out, HasSubstr("Varnis Schema Registry endpoint:   Schema Registry URL not "
                                 "provided.   \nAuthentication type:               "
                                 "SCRAM-SHA-512   \nOK\n"));
  EXPECT_THAT(Lines(Kube().requests()), ElementsAre("GET /api/v1/namespaces"));
  EXPECT_EQ(Stored()["endpoints"]["api-url"], admin_.url());
}

TEST_F(InitE2eTest, AKubernetesApiThatDoesNotAnswerStopsInit) {
  MakePki();
  UseKubeconfig("https://127.0.0.1:" + std::to_string(ClosedPort()));
  RunResult run = Init({"--auth-type", "scram-sha-512", "-u", "alice", "-p", "pw"});
  EXPECT_EQ(run.out, "");
  EXPECT_THAT(run.err, ::testing::StartsWith("FAILED\nConfiguring Kubernetes client failed:\n"));
  EXPECT_TRUE(admin_.requests().empty());
}

TEST_F(InitE2eTest, AdminAddressGivenMustMatchTheFoundOne) {
  Kube().AddNamespace("kafka");
  AddKafkaUser(KafkaUser("alice", "kafka", "prod"));
  // An https address without a port is the same as port 443.
  AddInstance(Instance("prod", "kafka", "https://127.0.0.1:443/api"));
  RunResult same = Init({"--auth-type", "scram-sha-512", "-u", "alice", "-p", "pw", "--api-url",
                         "https://127.0.0.1"});
  EXPECT_THAT(same.err, Not(HasSubstr("does not match")));
  EXPECT_THAT(same.out, HasSubstr("Varnis API endpoint:   https://127.0.0.1:443/api   \n"));

  struct Case {
    const char* given;
    const char* err;
  };
  for (const Case& c :
       {Case{"http://127.0.0.1",
             "FAILED\nAdmin API endpoint does not match with any of the "
             "routes in the cluster.\nYou may need to run 'orbctl login'\n\n"},
        Case{"https://127.0.0.1:8443",
             "FAILED\nAdmin API endpoint does not match with any of the "
             "routes in the cluster.\nYou may need to run 'orbctl "
             "login'\n\n"},
        Case{"https://127.0.0.1:x", "FAILED\nFailed to parse provided admin API endpoint.\n\n"}}) {
    SCOPED_TRACE(c.given);
    RunResult run =
        Init({"--auth-type", "scram-sha-512", "-u", "alice", "-p", "pw", "--api-url", c.given});
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
  }
}

TEST_F(InitE2eTest, WithoutARegistryTheAdminAddressIsStoredForIt) {
  Kube().AddNamespace("kafka");
  AddKafkaUser(KafkaUser("alice", "kafka", "prod"));
  AddInstance(Instance("prod", "kafka", admin_.url()));
  RunResult run = Init({"--auth-type", "scram-sha-512", "-u", "alice", "-p", "pw",
                        "--schema-reg-url", "https://given-registry.test"});
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            Summary({{"Namespace:", "kafka"},
                     {"Name:", "prod"},
                     {"Varnis API endpoint:", admin_.url()},
                     {"Varnis API status:", "OK"},
                     {"Apicurio Registry endpoint:", admin_.url()},
                     {"Varnis bootstrap address:", "No Varnis bootstrap addresses found"}}) +
                "OK\n");
  EXPECT_EQ(Stored()["endpoints"]["schema-reg-url"], admin_.url());
}

TEST_F(InitE2eTest, CredentialCheckRefusalsLeaveNewCredentialsAndNoEndpoints) {
  Kube().AddNamespace("kafka");
  AddKafkaUser(KafkaUser("alice", "kafka", "prod"));
  AddInstance(Instance("prod", "kafka", admin_.url()));
  struct Case {
    int status;
    std::string failure;
  };
  for (const Case& c : {Case{401,
                             "FAILED\nError response from server. Status code: 401. Invalid "
                             "credentials\nAuthentication failed. Please check the "
                             "SCRAM-SHA-512 username and password.\n\n"},
                        Case{500,
                             "FAILED\nVarnis API request failed:\nError response from "
                             "server. Status code: 500. Invalid credentials\n\n"}}) {
    SCOPED_TRACE(c.status);
    home_.WriteFile("plugins/varnis/config.json",
                    R"({"auth-type":"device-oidc","access-token":"old-token",
                        "endpoints":{"api-url":"https://old.test"},"helm-release":"old"})");
    admin_.On("GET", "/ui/authenticateKafkaUser",
              FakeResponse{c.status, R"({"message":"Invalid credentials"})"});
    RunResult run = Init({"--auth-type", "scram-sha-512", "-u", "alice", "-p", "new:pw"});
    EXPECT_EQ(run.err, c.failure);
    EXPECT_EQ(run.out, Summary({{"Namespace:", "kafka"},
                                {"Name:", "prod"},
                                {"Varnis API endpoint:", admin_.url()}}));
    Json stored = Stored();
    EXPECT_EQ(stored["authentication"], "YWxpY2U6bmV3OnB3");
    EXPECT_EQ(stored["auth-type"], "scram-sha-512");
    EXPECT_EQ(stored["access-token"], "");
    EXPECT_EQ(stored["helm-release"], "");
    EXPECT_EQ(stored["endpoints"]["api-url"], "");
    EXPECT_EQ(StoredMode(), 0600u);
  }
}

TEST_F(InitE2eTest, TracingShowsNoSecret) {
  Kube().AddNamespace("kafka");
  AddKafkaUser(KafkaUser("alice", "kafka", "prod"));
  AddInstance(Instance("prod", "kafka", admin_.url()));
  env_["NIMBRA_TRACE"] = "true";
  env_["ORBCTL_TRACE"] = "true";
  RunResult run = Init({"--auth-type", "scram-sha-512", "-u", "alice", "-p", "Sup3r:Secret"});
  EXPECT_THAT(run.out, HasSubstr("OK\n"));
  EXPECT_THAT(run.err, HasSubstr("REQUEST:"));  // the trace is on
  std::string all = run.out + run.err;
  for (const std::string& secret :
       {std::string("Sup3r:Secret"), Stored()["authentication"].get<std::string>(),
        std::string(kKubeToken)}) {
    EXPECT_EQ(all.find(secret), std::string::npos) << secret;
  }
}

}  // namespace
}  // namespace vn::testing
