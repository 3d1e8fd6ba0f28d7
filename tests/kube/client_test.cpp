/*
 * Runs the Kubernetes client against fake servers and checks both what a call returns and which
 * requests the server recorded. A test that talks to a server first fills the fake and sets its
 * tokens, then writes a kubeconfig into a temporary directory, and builds a client from it through
 * an environment map rather than the process environment. The fixture shares that directory, the
 * map and a generated set of test certificates. Label reading, path building and construction
 * without a kubeconfig are checked with no server.
 */
#include "kube/client.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "core/base64.h"
#include "fakes/fake_http_server.h"
#include "fakes/fake_kube_api.h"
#include "fakes/test_pki.h"
#include "kube/operator_group.h"
#include "kube/operator_resources.h"
#include "kube_test_util.h"

namespace vn::kube {
namespace {

using vn::testing::ClosedPort;

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::KubeconfigText;
using testing::Members;
using testing::ReadText;
using ::testing::StartsWith;
using testing::TempDir;
using testing::WriteText;
using vn::testing::FakeKubeApi;
using vn::testing::FakeKubeOptions;
using vn::testing::KubeRequest;
using vn::testing::MakeTestPki;
using vn::testing::TestPki;
using json = nlohmann::json;

// The object carries no kind. The test that lists instances still expects "Varnis" as the kind of
// an item, so that value is added on the way and cannot come from here.
json VarnisInstance(const std::string& name, const std::string& ns) {
  return {
      {"metadata", {{"name", name}, {"namespace", ns}}},
      {"status", {{"endpoints", {{{"name", "admin"}, {"type", "API"}, {"uri", "https://a"}}}}}}};
}

// The second label, "other", is there so that reading the cluster has to pick the right key and
// cannot just take whatever label it meets.
json KafkaUser(const std::string& name, const std::string& ns, const std::string& cluster) {
  return {{"metadata",
           {{"name", name},
            {"namespace", ns},
            {"labels", {{std::string(kClusterLabelKey), cluster}, {"other", "x"}}}}}};
}

// Both instances live in "kafka" and none in "default", so a listing that ignored its namespace
// would show. The order of adding matters as well: tests expect "default" before "kafka" and
// "prod" before "dev".
void FillCluster(FakeKubeApi& api) {
  api.AddNamespace("default");
  api.AddNamespace("kafka");
  api.AddResourceType(std::string(kOperatorApiGroup), "v1beta2", "varnis", "Varnis", true);
  api.AddResourceType(std::string(kOperatorApiGroup), "v1beta2", "kafkausers", "KafkaUser", true);
  api.AddResource(std::string(kOperatorApiGroup), "v1beta2", "varnis", "Varnis",
                  VarnisInstance("prod", "kafka"));
  api.AddResource(std::string(kOperatorApiGroup), "v1beta2", "varnis", "Varnis",
                  VarnisInstance("dev", "kafka"));
  api.AddResource(std::string(kOperatorApiGroup), "v1beta2", "kafkausers", "KafkaUser",
                  KafkaUser("alice", "kafka", "prod"));
}

// Turns requests into texts such as "GET /api/v1/namespaces", so that one ElementsAre checks the
// paths, their order and their number together.
std::vector<std::string> Lines(const std::vector<KubeRequest>& requests) {
  std::vector<std::string> lines;
  for (const KubeRequest& r : requests) lines.push_back(r.Line());
  return lines;
}

class KubeClientTest : public ::testing::Test {
 protected:
  KubeClientTest() : pki_(MakeTestPki(dir_.path())) {}

  // With client_ca the fake is given the CA for client certificates, which lets a test read the
  // name of the certificate a caller showed. Without it that option is empty, enough for a test
  // that looks at the server's certificate only.
  std::unique_ptr<FakeKubeApi> Https(bool client_ca = true) {
    return std::make_unique<FakeKubeApi>(FakeKubeOptions{
        pki_.server.cert_file, pki_.server.key_file, client_ca ? pki_.ca_file : ""});
  }

  // Writes the kubeconfig and makes a client from it the way init does, through KUBECONFIG.
  std::shared_ptr<Client> ClientFor(const std::string& server, const Members& cluster,
                                    const Members& user) {
    // Each call overwrites the same file. Its place matters: relative paths in the kubeconfig,
    // such as "ca.crt" or "./bin/token-plugin", are looked up next to it, so tests put those files
    // under "kube/" too.
    WriteText(dir_.Path("kube/config"), KubeconfigText(server, cluster, user));
    env_.Set("KUBECONFIG", dir_.Path("kube/config"));
    KubeClientOptions options;
    options.trace = false;
    // Fixed to false so that a run from a terminal and a run in a build job take the same path
    // through the exec plug-in code.
    options.exec.stdin_is_terminal = false;
    auto client = NewClientFromEnvironment(env_, std::move(options));
    // An ASSERT macro returns without a value and so cannot stand in a function that has a result;
    // the failure is recorded here and null returned instead. The streamed message is evaluated
    // only on failure, so error() is not read from a client that was made.
    EXPECT_TRUE(client) << client.error().message;
    return client ? *client : nullptr;
  }

  // The order of these members counts: they are initialised as declared, and the constructor makes
  // pki_ from dir_.path(). With pki_ first, the path would be read from a directory object that
  // does not exist yet.
  TempDir dir_;
  TestPki pki_;
  MapEnvironment env_;
};

TEST_F(KubeClientTest, HttpsWithCaFileAndBearerToken) {
  auto api = Https();
  FillCluster(*api);
  api->AcceptToken("secret-token");
  // Written beside the kubeconfig, which names it as plain "ca.crt". The test fails if the name is
  // resolved against the working directory.
  WriteText(dir_.Path("kube/ca.crt"), pki_.ca_pem);
  auto client =
      ClientFor(api->url(), {{"certificate-authority", "ca.crt"}}, {{"token", "secret-token"}});
  auto names = client->ListNamespaces();
  ASSERT_TRUE(names) << names.error().message;
  EXPECT_THAT(*names, ElementsAre("default", "kafka"));
  auto requests = api->requests();
  // One request in all: listing the namespaces asks for nothing beforehand, neither a discovery
  // document nor a trial of the token.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Line(), "GET /api/v1/namespaces");
  EXPECT_EQ(requests[0].Header("Authorization"), "Bearer secret-token");
  EXPECT_EQ(requests[0].Header("Accept"), "application/json");
  // The fake was set up with a client CA, yet no certificate was shown, so the token alone let the
  // caller in.
  EXPECT_EQ(requests[0].client_cert_name, "");
  EXPECT_TRUE(api->unexpected().empty());
}

// The same key pair is given once inline and once as files. The inline members hold the PEM text
// in base64, the file members hold paths.
TEST_F(KubeClientTest, HttpsWithClientCertificate) {
  struct Case {
    std::string name;
    Members cluster;
    Members user;
  };
  const Case cases[] = {
      {"data members",
       {{"certificate-authority-data", Base64Encode(pki_.ca_pem)}},
       {{"client-certificate-data", Base64Encode(pki_.client.cert_pem)},
        {"client-key-data", Base64Encode(pki_.client.key_pem)}}},
      {"files",
       {{"certificate-authority", pki_.ca_file}},
       {{"client-certificate", pki_.client.cert_file}, {"client-key", pki_.client.key_file}}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // A new fake for each case keeps the request count at one; a shared one would still hold the
    // request of the case before.
    auto api = Https();
    FillCluster(*api);
    api->AcceptToken("some-other-token");  // a caller with neither is refused
    auto client = ClientFor(api->url(), test.cluster, test.user);
    auto names = client->ListNamespaces();
    ASSERT_TRUE(names) << names.error().message;
    EXPECT_THAT(*names, ElementsAre("default", "kafka"));
    auto requests = api->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].client_cert_name, "vn-test-user");
    EXPECT_FALSE(requests[0].HasHeader("Authorization"));
  }
}

// Three clients call one server whose certificate comes from the fixture's CA. Only the client
// that switches verification off may get through.
TEST_F(KubeClientTest, ServerCertificateIsChecked) {
  auto api = Https(false);
  FillCluster(*api);
  // The second PKI gets its own directory, which keeps its files apart from those of the fixture
  // that the running server was given.
  TempDir other_dir;
  TestPki other = MakeTestPki(other_dir.path());
  struct Case {
    std::string name;
    Members cluster;
    bool ok;
  };
  // With no CA in the kubeconfig the system's list decides, and a CA generated for this test is
  // not in it, so that case fails like the one with the foreign CA.
  const Case cases[] = {
      {"CA of another PKI", {{"certificate-authority-data", Base64Encode(other.ca_pem)}}, false},
      {"system CAs only", {}, false},
      {"verification switched off", {{"insecure-skip-tls-verify", "true"}}, true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    auto client = ClientFor(api->url(), test.cluster, {});
    auto names = client->ListNamespaces();
    EXPECT_EQ(names.has_value(), test.ok);
    if (!names) {
      // A refused handshake happens before any HTTP answer, so it counts as a connection failure
      // and not as a status. Only the start of the message is compared, as the rest is the reason
      // for the failed connection.
      EXPECT_EQ(names.error().kind, ErrorKind::kConnection);
      EXPECT_THAT(names.error().message,
                  StartsWith("Get \"" + api->url() + "/api/v1/namespaces\": "));
    }
  }
}

TEST_F(KubeClientTest, PlainHttpReadsOfTheOperatorResources) {
  FakeKubeApi api;
  FillCluster(api);
  api.AcceptToken("t");
  // Two versions are listed so that the choice shows: GetApiVersion joins the group with the first
  // entry, which gives "varnis.mavrel.com/v1beta2" and not v1beta1.
  api.AddCustomResourceDefinition(
      {{"metadata", {{"name", std::string(kKafkaConnectorCrdName)}}},
       {"spec",
        {{"group", std::string(kOperatorApiGroup)},
         {"versions", {{{"name", "v1beta2"}}, {{"name", "v1beta1"}}}}}}});
  // This definition has a group but no versions. The fake serves it normally, so the error
  // expected below comes from reading the answer and not from the request.
  api.AddCustomResourceDefinition(
      {{"metadata", {{"name", "broken.example.com"}}}, {"spec", {{"group", "example.com"}}}});
  auto client = ClientFor(api.url(), {}, {{"token", "t"}});

  auto instances = ListVarnisInstances(*client, "kafka");
  ASSERT_TRUE(instances) << instances.error().message;
  ASSERT_EQ(instances->size(), 2u);
  EXPECT_EQ((*instances)[0]["metadata"]["name"], "prod");
  EXPECT_EQ((*instances)[1]["metadata"]["name"], "dev");
  EXPECT_EQ((*instances)[0]["kind"], "Varnis");
  // A namespace without instances is a success with an empty list, unlike the single user "bob"
  // below, whose absence is an error.
  auto none = ListVarnisInstances(*client, "default");
  ASSERT_TRUE(none) << none.error().message;
  EXPECT_TRUE(none->empty());

  auto alice = GetKafkaUser(*client, "kafka", "alice");
  ASSERT_TRUE(alice) << alice.error().message;
  EXPECT_EQ(KafkaUserCluster(*alice), "prod");
  auto bob = GetKafkaUser(*client, "kafka", "bob");
  ASSERT_FALSE(bob);
  EXPECT_TRUE(bob.error().IsNotFound());
  // The text is built from the plural resource name, its group and the quoted object name.
  EXPECT_EQ(bob.error().message, "kafkausers.varnis.mavrel.com \"bob\" not found");
  EXPECT_EQ(bob.error().reason, "NotFound");

  auto version = GetApiVersion(*client, kKafkaConnectorCrdName);
  ASSERT_TRUE(version) << version.error().message;
  EXPECT_EQ(*version, "varnis.mavrel.com/v1beta2");
  auto broken = GetApiVersion(*client, "broken.example.com");
  ASSERT_FALSE(broken);
  EXPECT_EQ(broken.error().kind, ErrorKind::kInvalidAnswer);
  EXPECT_EQ(broken.error().message,
            "the custom resource definition \"broken.example.com\" has no spec.group or "
            "spec.versions[0].name");
  auto missing = GetApiVersion(*client, "missing.example.com");
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().IsNotFound());

  // Two listings, two users and three definitions make seven requests. The exact list shows that
  // each helper sends a single GET and that a lookup ending in "not found" is not tried again.
  EXPECT_THAT(Lines(api.requests()),
              ElementsAre("GET /apis/varnis.mavrel.com/v1beta2/namespaces/kafka/varnis",
                          "GET /apis/varnis.mavrel.com/v1beta2/namespaces/default/varnis",
                          "GET /apis/varnis.mavrel.com/v1beta2/namespaces/kafka/kafkausers/alice",
                          "GET /apis/varnis.mavrel.com/v1beta2/namespaces/kafka/kafkausers/bob",
                          "GET /apis/apiextensions.k8s.io/v1/customresourcedefinitions/"
                          "kafkaconnectors.varnis.mavrel.com",
                          "GET /apis/apiextensions.k8s.io/v1/customresourcedefinitions/"
                          "broken.example.com",
                          "GET /apis/apiextensions.k8s.io/v1/customresourcedefinitions/"
                          "missing.example.com"));
  for (const KubeRequest& r : api.requests()) EXPECT_EQ(r.Header("Authorization"), "Bearer t");
  EXPECT_TRUE(api.unexpected().empty());
}

// Whatever is wrong with the object, the result is an empty text: no labels, a label that is the
// number 7, or an array in place of an object. The JSON library throws when a value is read as the
// wrong type, so the types have to be looked at first.
TEST_F(KubeClientTest, KafkaUserClusterLabel) {
  EXPECT_EQ(KafkaUserCluster(KafkaUser("a", "ns", "prod")), "prod");
  EXPECT_EQ(KafkaUserCluster(json{{"metadata", {{"name", "a"}}}}), "");
  EXPECT_EQ(KafkaUserCluster(json{{"metadata", {{"labels", {{"varnis.mavrel.com/cluster", 7}}}}}}),
            "");
  EXPECT_EQ(KafkaUserCluster(json::array()), "");
}

// Callers tell two failures apart here: a server that answered with a refusal, and no answer at
// all. The first keeps the server's code, reason and message word for word; the second has code 0
// and a message that starts with the method and URL.
TEST_F(KubeClientTest, StatusAnswerIsToldApartFromConnectionFailure) {
  FakeKubeApi api;
  FillCluster(api);
  const std::string forbidden =
      "namespaces is forbidden: User \"alice\" cannot list resource \"namespaces\" in API group "
      "\"\" at the cluster scope";
  api.FailWith("/api/v1/namespaces", 403, "Forbidden", forbidden);
  auto client = ClientFor(api.url(), {}, {});
  auto listed = client->ListNamespaces();
  ASSERT_FALSE(listed);
  EXPECT_EQ(listed.error().kind, ErrorKind::kStatus);
  EXPECT_TRUE(listed.error().IsStatus());
  EXPECT_EQ(listed.error().code, 403);
  EXPECT_EQ(listed.error().reason, "Forbidden");
  EXPECT_EQ(listed.error().message, forbidden);
  // The code must survive the change to the general error type too, for callers that only see that
  // one.
  EXPECT_EQ(listed.error().ToError().status_code, 403);

  // Nothing listens on this port, so connecting fails at once and no HTTP status can exist.
  const std::string refused_url = "http://127.0.0.1:" + std::to_string(ClosedPort());
  auto refused_client = ClientFor(refused_url, {}, {});
  auto refused = refused_client->ListNamespaces();
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, ErrorKind::kConnection);
  EXPECT_FALSE(refused.error().IsStatus());
  EXPECT_EQ(refused.error().code, 0);
  EXPECT_THAT(refused.error().message,
              StartsWith("Get \"" + refused_url + "/api/v1/namespaces\": "));
}

// A bare HTTP server is used because these answers are ones that hold no usable Status object.
TEST_F(KubeClientTest, ErrorAnswersWithoutStatusGetStandardTexts) {
  vn::testing::FakeHttpServer server;
  // The HTML body must not reach the user: the message expected below is the standard text for
  // code 503.
  server.On("GET", "/api/v1/namespaces",
            vn::testing::FakeResponse{503, "<html>busy</html>", "text/html"});
  server.On("GET", "/apis/apiextensions.k8s.io/v1/customresourcedefinitions/x",
            vn::testing::FakeResponse{200, "not json", "text/plain"});
  // A Status whose kind is not a text is not read as one.
  server.On("GET", "/apis/varnis.mavrel.com/v1beta2/namespaces/es/varnis",
            vn::testing::FakeResponse{401, R"({"kind": 6e7, "message": "Unauthorized"})"});
  auto client = ClientFor(server.url(), {}, {});
  auto listed = client->ListNamespaces();
  ASSERT_FALSE(listed);
  EXPECT_EQ(listed.error().kind, ErrorKind::kStatus);
  EXPECT_EQ(listed.error().code, 503);
  EXPECT_EQ(listed.error().message, "the server is currently unable to handle the request");
  auto instances = ListVarnisInstances(*client, "es");
  ASSERT_FALSE(instances);
  // The body does have a message, "Unauthorized", but its kind is a number, so the whole body is
  // passed over and the text for code 401 is used.
  EXPECT_EQ(instances.error().code, 401);
  EXPECT_EQ(instances.error().message,
            "the server has asked for the client to provide credentials");
  auto crd = GetCustomResourceDefinition(*client, "x");
  ASSERT_FALSE(crd);
  // Code 200 with a body that is not JSON is an invalid answer, not a status error, since the
  // server reported no failure.
  EXPECT_EQ(crd.error().kind, ErrorKind::kInvalidAnswer);
}

TEST_F(KubeClientTest, ProxyUrlOfTheClusterIsUsed) {
  vn::testing::FakeHttpServer proxy;
  // Names under ".invalid" are reserved and never resolve, so an answer can only have come through
  // the proxy.
  const std::string target = "http://kube.invalid:6443";
  // For plain HTTP a proxy is sent the full URL in the request line, not just the path, so the
  // route is registered with the host in it.
  proxy.On("GET", target + "/api/v1/namespaces",
           vn::testing::FakeResponse{200, R"({"kind":"NamespaceList","items":[)"
                                          R"({"metadata":{"name":"via-proxy"}}]})"});
  auto client = ClientFor(target, {{"proxy-url", proxy.url()}}, {{"token", "t"}});
  auto names = client->ListNamespaces();
  ASSERT_TRUE(names) << names.error().message;
  EXPECT_THAT(*names, ElementsAre("via-proxy"));
  ASSERT_EQ(proxy.requests().size(), 1u);
  EXPECT_EQ(proxy.requests()[0].Header("Authorization"), "Bearer t");
}

// A plug-in whose numbered tokens the fake accepts or refuses.
constexpr const char* kTokenPlugin = R"(#!/bin/sh
n=$(( $(cat "$PLUGIN_DIR/runs" 2>/dev/null || echo 0) + 1 ))
echo "$n" > "$PLUGIN_DIR/runs"
printf '{"apiVersion":"client.authentication.k8s.io/v1beta1","kind":"ExecCredential",'
printf '"status":{"token":"tok-%s"}}\n' "$n"
)";

// The plug-in numbers its tokens by run, which makes each run visible. The first call sends tok-1,
// gets 401, runs the plug-in again and succeeds with tok-2: two runs, two requests. The second
// call sends tok-2 straight away, so the run count stays at 2 and the requests come to three.
TEST_F(KubeClientTest, ExecPluginRunsAgainOnceAfter401) {
  FakeKubeApi api;
  FillCluster(api);
  api.AcceptToken("tok-2");
  // The mode makes the script executable. The kubeconfig names it "./bin/token-plugin", which is
  // relative to the kubeconfig's directory, hence the place under "kube/".
  WriteText(dir_.Path("kube/bin/token-plugin"), kTokenPlugin, 0755);
  const std::string exec =
      "{apiVersion: client.authentication.k8s.io/v1beta1, command: "
      "./bin/token-plugin, env: [{name: PLUGIN_DIR, value: '" +
      dir_.path() + "'}]}";
  auto client = ClientFor(api.url(), {}, {{"exec", exec}});
  auto first = client->ListNamespaces();
  ASSERT_TRUE(first) << first.error().message;
  EXPECT_EQ(ReadText(dir_.Path("runs")), "2\n");
  auto second = client->ListNamespaces();
  ASSERT_TRUE(second) << second.error().message;
  EXPECT_EQ(ReadText(dir_.Path("runs")), "2\n");
  auto requests = api.requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].Header("Authorization"), "Bearer tok-1");
  EXPECT_EQ(requests[1].Header("Authorization"), "Bearer tok-2");
  EXPECT_EQ(requests[2].Header("Authorization"), "Bearer tok-2");

  // A credential that is refused again is not retried a second time.
  api.RevokeToken("tok-2");
  // The plug-in's next token is tok-3, so tok-9 stays out of reach. The call sends tok-2, gets
  // 401, runs the plug-in a third time, sends tok-3, gets 401 and gives up: run count 3, two
  // requests.
  api.AcceptToken("tok-9");
  api.ClearRequests();
  auto refused = client->ListNamespaces();
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, ErrorKind::kStatus);
  EXPECT_EQ(refused.error().code, 401);
  EXPECT_EQ(refused.error().message, "Unauthorized");
  EXPECT_EQ(ReadText(dir_.Path("runs")), "3\n");
  EXPECT_EQ(api.requests().size(), 2u);
}

TEST_F(KubeClientTest, ExecPluginClientCertificate) {
  auto api = Https();
  FillCluster(*api);
  api->AcceptToken("unused");
  // Here the PEM texts stand as they are, whereas the data members of a kubeconfig carry them in
  // base64.
  json credential = {
      {"apiVersion", "client.authentication.k8s.io/v1"},
      {"kind", "ExecCredential"},
      {"status",
       {{"clientCertificateData", pki_.client.cert_pem}, {"clientKeyData", pki_.client.key_pem}}}};
  WriteText(dir_.Path("credential.json"), credential.dump());
  // The script prints the file named by its first argument. Keeping the JSON in a file avoids
  // quoting PEM line breaks inside a shell script.
  WriteText(dir_.Path("cert-plugin"), "#!/bin/sh\ncat \"$1\"\n", 0755);
  const std::string exec =
      "{apiVersion: client.authentication.k8s.io/v1, interactiveMode: "
      "Never, command: '" +
      dir_.Path("cert-plugin") + "', args: ['" + dir_.Path("credential.json") + "']}";
  auto client = ClientFor(api->url(), {{"certificate-authority-data", Base64Encode(pki_.ca_pem)}},
                          {{"exec", exec}});
  auto names = client->ListNamespaces();
  ASSERT_TRUE(names) << names.error().message;
  ASSERT_EQ(api->requests().size(), 1u);
  EXPECT_EQ(api->requests()[0].client_cert_name, "vn-test-user");
  // A credential made of a certificate and key alone must not lead to an empty or invented bearer
  // header.
  EXPECT_FALSE(api->requests()[0].HasHeader("Authorization"));
}

TEST_F(KubeClientTest, MissingExecPluginShowsItsInstallHint) {
  FakeKubeApi api;
  // PATH holds only the temporary directory, so the command is not found whatever is installed on
  // the machine.
  env_.Set("PATH", dir_.path());
  const std::string exec =
      "{apiVersion: client.authentication.k8s.io/v1, interactiveMode: Never, command: "
      "vn-cloud-login, installHint: 'vn-cloud-login is needed: see the cluster documentation.'}";
  auto client = ClientFor(api.url(), {}, {{"exec", exec}});
  auto names = client->ListNamespaces();
  ASSERT_FALSE(names);
  // The client itself is made without trouble; the plug-in is looked up on the first call. The
  // failure counts as configuration, and the last check shows that no request went out without
  // credentials.
  EXPECT_EQ(names.error().kind, ErrorKind::kConfiguration);
  EXPECT_FALSE(names.error().IsStatus());
  EXPECT_EQ(names.error().message,
            "getting credentials: exec: executable vn-cloud-login not found\n\n"
            "vn-cloud-login is needed: see the cluster documentation.");
  EXPECT_TRUE(api.requests().empty());
}

// The empty group is the core API under "/api"; a named group goes under "/apis". An empty
// namespace leaves that part out. Names are escaped, so the slash in "x/y" becomes %2F and cannot
// add a path segment.
TEST_F(KubeClientTest, ResourcePaths) {
  EXPECT_EQ(ResourcePath({"", "v1", "namespaces"}, ""), "/api/v1/namespaces");
  EXPECT_EQ(ResourcePath({"g.io", "v1", "things"}, "ns", "a b"),
            "/apis/g.io/v1/namespaces/ns/things/a%20b");
  EXPECT_EQ(ResourcePath({"g.io", "v1", "things"}, "", "x/y"), "/apis/g.io/v1/things/x%2Fy");
}

TEST(KubeClientEnvironmentTest, ConstructionFailsWithoutKubeconfig) {
  TempDir dir;
  // HOME is an empty directory and KUBECONFIG is not set, so neither usual place holds a file.
  // This test stands outside the fixture, whose helper would write one.
  MapEnvironment env(std::map<std::string, std::string>{{"HOME", dir.path()}});
  auto client = GetUnstructuredClient(env);
  ASSERT_FALSE(client);
  EXPECT_THAT(client.error().message, HasSubstr("no configuration has been provided"));
}

}  // namespace
}  // namespace vn::kube
