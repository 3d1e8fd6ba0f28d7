// The real kubectl must accept the fake Kubernetes API and the kubeconfig files the tests write,
// so that what the fake answers and what the tests configure stay true to the real thing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>

#include "core/base64.h"
#include "core/env.h"
#include "core/files.h"
#include "core/strings.h"
#include "fakes/fake_kube_api.h"
#include "fakes/test_pki.h"
#include "kube/client.h"
#include "kube_test_util.h"

namespace vn::kube {
namespace {

using testing::KubeconfigText;
using testing::Members;
using testing::TempDir;
using testing::WriteText;

std::string FindKubectl() {
  for (const std::string& dir : Split(ProcessEnvironment().Get("PATH"), ":")) {
    std::string candidate = JoinPath(dir.empty() ? "." : dir, "kubectl");
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

// Runs a command line (all parts are paths made by the test) and returns its output.
std::pair<int, std::string> RunCommand(const std::string& command) {
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return {-1, ""};
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  int status = ::pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TEST(KubectlPeerTest, KubectlAcceptsTheFakeApiAndOurKubeconfig) {
  const std::string kubectl = FindKubectl();
  if (kubectl.empty()) GTEST_SKIP() << "kubectl is not installed on this machine: not checked";

  TempDir dir;
  vn::testing::TestPki pki = vn::testing::MakeTestPki(dir.path());
  WriteText(dir.Path("kube/ca.crt"), pki.ca_pem);
  struct Case {
    std::string name;
    Members cluster;
    Members user;
    std::string token;
  };
  const Case cases[] = {
      {"CA file relative to the kubeconfig, bearer token",
       {{"certificate-authority", "ca.crt"}},
       {{"token", "peer-token"}},
       "peer-token"},
      {"data members, client certificate",
       {{"certificate-authority-data", Base64Encode(pki.ca_pem)}},
       {{"client-certificate-data", Base64Encode(pki.client.cert_pem)},
        {"client-key-data", Base64Encode(pki.client.key_pem)}},
       ""},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    vn::testing::FakeKubeApi api(
        vn::testing::FakeKubeOptions{pki.server.cert_file, pki.server.key_file, pki.ca_file});
    api.AddNamespace("default");
    api.AddNamespace("kafka");
    api.AcceptToken("peer-token");
    const std::string config = dir.Path("kube/config");
    WriteText(config, KubeconfigText(api.url(), test.cluster, test.user));

    // Our own client reads the same file.
    MapEnvironment env(std::map<std::string, std::string>{{"KUBECONFIG", config}});
    KubeClientOptions options;
    options.trace = false;
    auto client = NewClientFromEnvironment(env, options);
    ASSERT_TRUE(client) << client.error().message;
    auto ours = (*client)->ListNamespaces();
    ASSERT_TRUE(ours) << ours.error().message;
    EXPECT_THAT(*ours, ::testing::ElementsAre("default", "kafka"));
    api.ClearRequests();

    // kubectl keeps a discovery cache under HOME: a fresh one each time.
    auto [status, output] =
        RunCommand("env HOME='" + dir.path() + "' KUBECONFIG= '" + kubectl + "' --kubeconfig '" +
                   config + "' get namespaces -o name 2>&1");
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(output, "namespace/default\nnamespace/kafka\n");
    bool listed = false;
    for (const vn::testing::KubeRequest& r : api.requests()) {
      if (r.path != "/api/v1/namespaces") continue;
      listed = true;
      EXPECT_EQ(r.Header("Authorization"), test.token.empty() ? "" : "Bearer " + test.token);
      EXPECT_EQ(r.client_cert_name, test.token.empty() ? "vn-test-user" : "");
    }
    EXPECT_TRUE(listed);
    for (const vn::testing::KubeRequest& r : api.unexpected()) ADD_FAILURE() << r.Line();
    std::filesystem::remove_all(dir.Path(".kube"));
  }
}

}  // namespace
}  // namespace vn::kube
