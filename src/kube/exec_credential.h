#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/env.h"
#include "core/result.h"
#include "kube/kubeconfig.h"

namespace vn::kube {

/// What a credential plug-in returned: a bearer token and/or a client certificate and key (PEM).
struct ExecCredential {
  std::string token;
  std::string client_cert_pem;
  std::string client_key_pem;
  std::optional<std::chrono::system_clock::time_point> expiry;
};

/// The cluster details given to a plug-in whose exec section sets provideClusterInfo.
struct ExecClusterInfo {
  std::string server;
  std::string tls_server_name;
  bool insecure_skip_tls_verify = false;
  std::string ca_pem;
  std::string proxy_url;
};

/// How a plug-in is started. `env` is used to find the command on PATH; the plug-in itself gets
/// the process environment plus the exec section's `env` and KUBERNETES_EXEC_INFO.
struct ExecRunOptions {
  const Environment* env = nullptr;  // null: the process environment
  /// Whether standard input is a terminal; unset: asked of the process.
  std::optional<bool> stdin_is_terminal;
  std::optional<ExecClusterInfo> cluster;
};

/// Parses the ExecCredential JSON a plug-in printed, for the API version it was configured with.
Result<ExecCredential> ParseExecCredential(std::string_view json, std::string_view api_version);

/// Parses an RFC 3339 time ("2024-05-01T10:00:00Z", with optional fraction and offset).
std::optional<std::chrono::system_clock::time_point> ParseRfc3339(std::string_view text);

/// Runs the plug-in once (no shell: the command and its arguments as given) and parses its answer.
Result<ExecCredential> RunExecPlugin(const ExecConfig& config, const ExecRunOptions& options = {});

/// Holds a plug-in's credential for the life of the process: the plug-in runs on first use, again
/// once its credential has expired, and again when the server refused the credential.
class ExecCredentialProvider {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  ExecCredentialProvider(ExecConfig config, ExecRunOptions options, Clock clock = {});

  /// The cached credential, or a fresh one when there is none or it expired.
  Result<ExecCredential> Get();
  /// Drops the cached credential (the server answered 401 to it) and runs the plug-in again.
  Result<ExecCredential> Refresh();

 private:
  ExecConfig config_;
  ExecRunOptions options_;
  Clock clock_;
  std::optional<ExecCredential> cached_;
};

}  // namespace vn::kube
