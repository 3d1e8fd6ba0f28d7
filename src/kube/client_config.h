#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/env.h"
#include "core/result.h"
#include "kube/kubeconfig.h"

namespace vn::kube {

/// What one connection to the Kubernetes API needs, taken from one kubeconfig context. Trusted
/// authorities and client credentials come as PEM bytes (`*_pem`): a file the kubeconfig names
/// is already read into them, its path kept in `*_file`; the bearer token of a `tokenFile` is
/// already read into `bearer_token`.
struct ClientConfig {
  std::string context;
  std::string namespace_name;
  std::string server;  // scheme, host, port and optional path prefix, without a final "/"
  std::string ca_file;
  std::string ca_pem;
  bool insecure_skip_tls_verify = false;
  std::string proxy_url;
  std::string tls_server_name;
  std::string client_cert_file;
  std::string client_cert_pem;
  std::string client_key_file;
  std::string client_key_pem;
  std::string bearer_token;
  std::string username;
  std::string password;
  std::optional<ExecConfig> exec;
};

/// The settings of a context (the current context when `context` is empty), checked as kubectl
/// checks the context it uses: the cluster must name a server, referenced files must be readable,
/// at most one of token and basic credentials, a complete exec section.
Result<ClientConfig> ClientConfigForContext(const KubeConfig& config,
                                            std::string_view context = {});

/// The user's current context: LoadKubeConfig, then ClientConfigForContext.
Result<ClientConfig> LoadClientConfig(const Environment& env = ProcessEnvironment());

}  // namespace vn::kube
