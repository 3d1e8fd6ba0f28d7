#include "kube/kubeconfig.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/base64.h"
#include "kube/client_config.h"
#include "kube_test_util.h"

namespace vn::kube {
namespace {

using ::testing::HasSubstr;
using testing::TempDir;
using testing::WriteText;

constexpr const char* kFileA = R"(apiVersion: v1
kind: Config
clusters:
- name: shared
  cluster:
    server: https://a.example:6443
- name: only-a
  cluster:
    server: https://only-a.example
users:
- name: u1
  user:
    token: token-a
contexts:
- name: ctx-shared
  context:
    cluster: shared
    user: u1
    namespace: from-a
)";

constexpr const char* kFileB = R"(apiVersion: v1
kind: Config
clusters:
- name: shared
  cluster:
    server: https://b.example:6443
- name: only-b
  cluster:
    server: https://only-b.example
users:
- name: u1
  user:
    token: token-b
- name: u2
  user:
    token: token-u2
contexts:
- name: ctx-shared
  context:
    cluster: only-b
    user: u2
- name: ctx-b
  context:
    cluster: only-b
    user: u2
current-context: ctx-b
)";

constexpr const char* kFileC = R"(current-context: ctx-shared
)";

TEST(KubeConfigTest, MergesFilesTheWayKubectlDoes) {
  TempDir dir;
  WriteText(dir.Path("a"), kFileA);
  WriteText(dir.Path("b"), kFileB);
  WriteText(dir.Path("c"), kFileC);
  struct Case {
    std::string kubeconfig;
    std::string current_context;
    std::string shared_server;
    std::string u1_token;
    std::string ctx_shared_cluster;
  };
  const std::string a = dir.Path("a"), b = dir.Path("b"), c = dir.Path("c");
  const Case cases[] = {
      {a + ":" + b, "ctx-b", "https://a.example:6443", "token-a", "shared"},
      {b + ":" + a, "ctx-b", "https://b.example:6443", "token-b", "only-b"},
      {a, "", "https://a.example:6443", "token-a", "shared"},
      {c + ":" + b + ":" + a, "ctx-shared", "https://b.example:6443", "token-b", "only-b"},
      {a + ":" + c + ":" + b, "ctx-shared", "https://a.example:6443", "token-a", "shared"},
      // Missing files, empty entries and repeats are skipped.
      {dir.Path("missing") + "::" + a + ":" + a + ":" + b, "ctx-b", "https://a.example:6443",
       "token-a", "shared"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.kubeconfig);
    MapEnvironment env(std::map<std::string, std::string>{{"KUBECONFIG", test.kubeconfig}});
    auto config = LoadKubeConfig(env);
    ASSERT_TRUE(config) << config.error().message;
    EXPECT_EQ(config->current_context, test.current_context);
    EXPECT_EQ(config->clusters.at("shared").server, test.shared_server);
    EXPECT_EQ(config->users.at("u1").token, test.u1_token);
    EXPECT_EQ(config->contexts.at("ctx-shared").cluster, test.ctx_shared_cluster);
    // Entries that only one file has are all there.
    EXPECT_EQ(config->clusters.count("only-a") + config->clusters.count("only-b"),
              test.kubeconfig == a ? 1u : 2u);
  }
}

TEST(KubeConfigTest, CurrentContextOfTheMergedFilesGivesTheSettings) {
  TempDir dir;
  WriteText(dir.Path("a"), kFileA);
  WriteText(dir.Path("b"), kFileB);
  MapEnvironment env(
      std::map<std::string, std::string>{{"KUBECONFIG", dir.Path("a") + ":" + dir.Path("b")}});
  auto settings = LoadClientConfig(env);
  ASSERT_TRUE(settings) << settings.error().message;
  EXPECT_EQ(settings->context, "ctx-b");
  EXPECT_EQ(settings->server, "https://only-b.example");
  EXPECT_EQ(settings->bearer_token, "token-u2");
}

TEST(KubeConfigTest, DefaultFileIsUnderTheHomeDirectory) {
  MapEnvironment env(std::map<std::string, std::string>{{"HOME", "/home/ada"}});
  EXPECT_EQ(KubeConfigPaths(env), std::vector<std::string>{"/home/ada/.kube/config"});
  MapEnvironment empty_list(
      std::map<std::string, std::string>{{"HOME", "/home/ada"}, {"KUBECONFIG", ""}});
  EXPECT_EQ(KubeConfigPaths(empty_list), std::vector<std::string>{"/home/ada/.kube/config"});
  MapEnvironment list(
      std::map<std::string, std::string>{{"HOME", "/home/ada"}, {"KUBECONFIG", "/x:/y::/x"}});
  EXPECT_EQ(KubeConfigPaths(list), (std::vector<std::string>{"/x", "/y"}));

  TempDir dir;
  WriteText(dir.Path(".kube/config"), kFileB);
  MapEnvironment home(std::map<std::string, std::string>{{"HOME", dir.path()}});
  auto config = LoadKubeConfig(home);
  ASSERT_TRUE(config) << config.error().message;
  EXPECT_EQ(config->current_context, "ctx-b");
}

TEST(KubeConfigTest, NoFileOrABrokenFileIsAnError) {
  TempDir dir;
  MapEnvironment none(std::map<std::string, std::string>{{"HOME", dir.path()}});
  auto missing = LoadKubeConfig(none);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message,
            "invalid configuration: no configuration has been provided (no kubeconfig file "
            "found: " +
                dir.path() + "/.kube/config)");

  struct Case {
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {"clusters: [",
       "error loading config file \"F\": yaml: line 1: end of sequence flow not found"},
      {"- a\n- b\n", "error loading config file \"F\": the kubeconfig must be a YAML map"},
      {"clusters:\n- name: x\n  cluster:\n    server: [1]\n",
       "error loading config file \"F\": cluster \"x\": \"server\" must be a string"},
      {"clusters:\n- cluster:\n    server: s\n",
       "error loading config file \"F\": clusters[0]: \"name\" is missing"},
      {"users:\n- name: u\n  user:\n    client-key-data: '%%%'\n",
       "error loading config file \"F\": user \"u\": \"client-key-data\" is not valid Base64 data"},
      {"clusters:\n- name: x\n  cluster:\n    insecure-skip-tls-verify: maybe\n",
       "error loading config file \"F\": cluster \"x\": \"insecure-skip-tls-verify\" must be true "
       "or false"},
      {"users:\n- name: u\n  user:\n    exec:\n      args: a\n",
       "error loading config file \"F\": user \"u\": exec: \"args\" must be a list of strings"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.text);
    WriteText(dir.Path("f"), test.text);
    MapEnvironment env(std::map<std::string, std::string>{{"KUBECONFIG", dir.Path("f")}});
    auto config = LoadKubeConfig(env);
    ASSERT_FALSE(config);
    std::string expected = test.error;
    expected.replace(expected.find('F'), 1, dir.Path("f"));
    EXPECT_THAT(config.error().message, ::testing::StartsWith(expected));
  }
}

TEST(KubeConfigTest, RelativePathsAreRelativeToTheirOwnFile) {
  TempDir dir;
  WriteText(dir.Path("conf/sub/kubeconfig"), R"(
clusters:
- name: c
  cluster:
    server: https://k.example
    certificate-authority: certs/ca.crt
users:
- name: u
  user:
    client-certificate: ../client.crt
    client-key: /abs/client.key
    tokenFile: token
    exec:
      apiVersion: client.authentication.k8s.io/v1
      command: ./bin/plugin
      interactiveMode: Never
- name: path-plugin
  user:
    exec:
      command: plugin-on-path
)");
  // The second file is found through a relative KUBECONFIG entry, from the current folder.
  std::filesystem::path old_cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  auto config = LoadKubeConfigFiles({"conf/sub/kubeconfig"});
  std::filesystem::current_path(old_cwd);
  ASSERT_TRUE(config) << config.error().message;
  const std::string base = dir.Path("conf/sub");
  EXPECT_EQ(config->clusters.at("c").certificate_authority, base + "/certs/ca.crt");
  const UserEntry& u = config->users.at("u");
  EXPECT_EQ(u.client_certificate, dir.Path("conf/client.crt"));
  EXPECT_EQ(u.client_key, "/abs/client.key");
  EXPECT_EQ(u.token_file, base + "/token");
  ASSERT_TRUE(u.exec);
  EXPECT_EQ(u.exec->command, base + "/bin/plugin");
  EXPECT_EQ(config->users.at("path-plugin").exec->command, "plugin-on-path");
}

TEST(KubeConfigTest, DataMembersAreBase64AndWinOverFiles) {
  const std::string ca = "-----BEGIN CERTIFICATE-----\nCA\n-----END CERTIFICATE-----\n";
  const std::string cert = "-----BEGIN CERTIFICATE-----\nCERT\n-----END CERTIFICATE-----\n";
  const std::string key = "-----BEGIN PRIVATE KEY-----\nKEY\n-----END PRIVATE KEY-----\n";
  std::string ca_b64 = Base64Encode(ca);
  // Long Base64 values are sometimes folded over several lines.
  std::string folded = ca_b64.substr(0, 10) + "\n  " + ca_b64.substr(10);
  auto config = ParseKubeConfig(R"(
clusters:
- name: c
  cluster:
    server: https://k.example/
    certificate-authority: /does/not/matter
    certificate-authority-data: ")" +
                                    folded + R"("
users:
- name: u
  user:
    client-certificate-data: )" + Base64Encode(cert) +
                                    R"(
    client-key-data: )" + Base64Encode(key) +
                                    R"(
contexts:
- name: x
  context: {cluster: c, user: u}
current-context: x
)",
                                "/base");
  ASSERT_TRUE(config) << config.error().message;
  EXPECT_EQ(config->clusters.at("c").certificate_authority_data, ca);
  auto settings = ClientConfigForContext(*config);
  ASSERT_TRUE(settings) << settings.error().message;
  EXPECT_EQ(settings->server, "https://k.example");
  EXPECT_EQ(settings->ca_pem, ca);
  EXPECT_EQ(settings->ca_file, "");
  EXPECT_EQ(settings->client_cert_pem, cert);
  EXPECT_EQ(settings->client_key_pem, key);
  EXPECT_EQ(settings->bearer_token, "");
}

TEST(KubeConfigTest, TokenAndTokenFile) {
  TempDir dir;
  WriteText(dir.Path("token"), "file-token\n");
  struct Case {
    std::string user;
    std::string token;
    std::string error;
  };
  const Case cases[] = {
      {"{token: inline}", "inline", ""},
      {"{tokenFile: token}", "file-token", ""},
      // The file wins over the inline token, as for kubectl.
      {"{token: inline, tokenFile: token}", "file-token", ""},
      {"{tokenFile: missing}", "",
       "invalid configuration: unable to read tokenFile " + dir.Path("missing") +
           " for user \"u\" due to open " + dir.Path("missing") + ": No such file or directory"},
      {"{token: t, username: a, password: b}", "",
       "invalid configuration: more than one authentication method found for user \"u\"; found "
       "[token basicAuth], only one is allowed"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.user);
    WriteText(dir.Path("config"),
              "clusters: [{name: c, cluster: {server: 'https://k:6443'}}]\n"
              "users: [{name: u, user: " +
                  test.user +
                  "}]\n"
                  "contexts: [{name: x, context: {cluster: c, user: u}}]\n"
                  "current-context: x\n");
    MapEnvironment env(std::map<std::string, std::string>{{"KUBECONFIG", dir.Path("config")}});
    auto settings = LoadClientConfig(env);
    if (test.error.empty()) {
      ASSERT_TRUE(settings) << settings.error().message;
      EXPECT_EQ(settings->bearer_token, test.token);
    } else {
      ASSERT_FALSE(settings);
      EXPECT_EQ(settings.error().message, test.error);
    }
  }
}

TEST(KubeConfigTest, ContextChecks) {
  struct Case {
    std::string name;
    std::string yaml;
    std::string error;  // empty: valid
    std::string server = "";
  };
  const std::string users =
      "users:\n"
      "- {name: u, user: {token: t}}\n"
      "- {name: exec-v1, user: {exec: {apiVersion: client.authentication.k8s.io/v1, command: "
      "p}}}\n"
      "- {name: exec-beta, user: {exec: {apiVersion: client.authentication.k8s.io/v1beta1, "
      "command: p}}}\n"
      "- {name: exec-nocmd, user: {exec: {apiVersion: client.authentication.k8s.io/v1}}}\n"
      "- {name: gcp, user: {auth-provider: {name: gcp}}}\n"
      "- {name: cert-only, user: {client-certificate-data: Y2VydA==}}\n";
  auto file = [&](const std::string& cluster, const std::string& user,
                  const std::string& current = "x") {
    return "clusters: [{name: c, cluster: " + cluster + "}]\n" + users +
           "contexts: [{name: x, context: {cluster: c, user: " + user + "}}]\n" +
           (current.empty() ? "" : "current-context: " + current + "\n");
  };
  const Case cases[] = {
      {"no current context", file("{server: s}", "u", ""),
       "invalid configuration: no current context is set in the kubeconfig"},
      {"unknown context", file("{server: s}", "u", "y"),
       "invalid configuration: context was not found for specified context: y"},
      {"no server", file("{}", "u"), "invalid configuration: no server found for cluster \"c\""},
      {"unknown user", file("{server: s}", "nobody"),
       "invalid configuration: user \"nobody\" was not found for context \"x\""},
      {"insecure with CA",
       file("{server: s, insecure-skip-tls-verify: true, "
            "certificate-authority-data: Y2E=}",
            "u"),
       "invalid configuration: specifying a root certificates file with the insecure flag is not "
       "allowed for cluster \"c\""},
      {"exec v1 without interactiveMode", file("{server: s}", "exec-v1"),
       "invalid configuration: interactiveMode must be specified for user \"exec-v1\" to use exec "
       "authentication plugin"},
      {"exec without command", file("{server: s}", "exec-nocmd"),
       "invalid configuration: command must be specified for user \"exec-nocmd\" to use exec "
       "authentication plugin"},
      {"auth provider", file("{server: s}", "gcp"),
       "the auth-provider \"gcp\" of user \"gcp\" is not supported; use an exec credential plugin "
       "instead"},
      {"certificate without key", file("{server: s}", "cert-only"),
       "invalid configuration: user \"cert-only\" needs both a client certificate and a client "
       "key"},
      {"bare host and port", file("{server: 'k.example:6443'}", "u"), "", "https://k.example:6443"},
      {"exec v1beta1", file("{server: 'http://k/prefix/'}", "exec-beta"), "", "http://k/prefix"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    auto config = ParseKubeConfig(test.yaml, "/");
    ASSERT_TRUE(config) << config.error().message;
    auto settings = ClientConfigForContext(*config);
    if (test.error.empty()) {
      ASSERT_TRUE(settings) << settings.error().message;
      EXPECT_EQ(settings->server, test.server);
    } else {
      ASSERT_FALSE(settings);
      EXPECT_EQ(settings.error().message, test.error);
    }
  }
  auto beta = ParseKubeConfig(file("{server: s}", "exec-beta"), "/");
  ASSERT_TRUE(beta);
  auto settings = ClientConfigForContext(*beta);
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->exec->interactive_mode, "IfAvailable");
}

TEST(KubeConfigTest, ExecSectionIsRead) {
  auto config = ParseKubeConfig(R"(
users:
- name: u
  user:
    exec:
      apiVersion: client.authentication.k8s.io/v1
      command: vn-login
      args: ["get-token", "--cluster", "prod"]
      env:
      - name: A
        value: "1"
      - name: B
        value: two words
      interactiveMode: Always
      installHint: "Install vn-login first."
      provideClusterInfo: true
)",
                                "/");
  ASSERT_TRUE(config) << config.error().message;
  const ExecConfig& exec = *config->users.at("u").exec;
  EXPECT_EQ(exec.api_version, "client.authentication.k8s.io/v1");
  EXPECT_EQ(exec.command, "vn-login");
  EXPECT_EQ(exec.args, (std::vector<std::string>{"get-token", "--cluster", "prod"}));
  ASSERT_EQ(exec.env.size(), 2u);
  EXPECT_EQ(exec.env[1].name, "B");
  EXPECT_EQ(exec.env[1].value, "two words");
  EXPECT_EQ(exec.interactive_mode, "Always");
  EXPECT_EQ(exec.install_hint, "Install vn-login first.");
  EXPECT_TRUE(exec.provide_cluster_info);
}

}  // namespace
}  // namespace vn::kube
