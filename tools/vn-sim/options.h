#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/result.h"

namespace vn::sim {

/// The command line of vn-sim.
struct SimOptions {
  int port = 9080;
  std::string user = "demo";
  /// Empty when neither --password nor VN_SIM_PASSWORD gave one.
  std::string password;
  long long topics = -1;
  long long page_size = 50;
  std::string tls_cert;
  std::string tls_key;
  bool quiet = false;
  /// The OpenID provider beside the simulator and its device-login client.
  std::string oidc_issuer;
  std::string oidc_client_id = "kubectl-vn";
  /// Act as an instance from before version 10 (JKS truststores).
  bool pre_operator = false;
  /// Where to write a kubeconfig for the simulated Kubernetes API; empty: none.
  std::string write_kubeconfig;
  bool help = false;
};

/// The help text.
std::string Usage();

/// Reads the arguments (without the program name); `env_password` is VN_SIM_PASSWORD, used
/// when --password is not given. Errors name the offending argument.
Result<SimOptions> ParseOptions(const std::vector<std::string>& args,
                                const std::optional<std::string>& env_password);

}  // namespace vn::sim
