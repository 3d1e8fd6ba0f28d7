// What a kubeconfig's credential plug-in prints: the ExecCredential JSON (token, client
// certificate and key, expiry), for either API version. Most inputs are parsed as printed; one
// in eight is printed by a real child process (cat of the input) and read through the pipe, as
// a plug-in's answer is. The input's first byte picks the API version and the road.
#include "fuzz_support.h"
#include "kube/exec_credential.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vn;
  using namespace vn::fuzz;
  if (size == 0) return 0;
  const std::string_view printed = AsText(data + 1, size - 1);
  const std::string version =
      data[0] % 2 == 0 ? "client.authentication.k8s.io/v1" : "client.authentication.k8s.io/v1beta1";
  Result<kube::ExecCredential> credential;
  if (data[0] % 8 == 7) {
    const std::string path = ScratchDir() + "/credential.json";
    WriteFile(path, printed);
    kube::ExecConfig config;
    config.api_version = version;
    config.command = "/bin/cat";
    config.args = {path};
    config.interactive_mode = "Never";
    kube::ExecRunOptions options;
    options.stdin_is_terminal = false;
    credential = kube::RunExecPlugin(config, options);
  } else {
    credential = kube::ParseExecCredential(printed, version);
  }
  if (credential) {
    Check(!credential->token.empty() || !credential->client_cert_pem.empty(),
          "a credential holds a token or a certificate");
    Check(credential->client_cert_pem.empty() == credential->client_key_pem.empty(),
          "a certificate comes with its key");
  }
  (void)kube::ParseRfc3339(printed.substr(0, 64));
  return 0;
}
