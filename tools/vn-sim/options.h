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
  bool help = false;
};

/// The help text.
std::string Usage();

/// Reads the arguments (without the program name); `env_password` is VN_SIM_PASSWORD, used
/// when --password is not given. Errors name the offending argument.
Result<SimOptions> ParseOptions(const std::vector<std::string>& args,
                                const std::optional<std::string>& env_password);

}  // namespace vn::sim
