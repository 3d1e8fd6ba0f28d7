#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/env.h"
#include "core/result.h"
#include "kube/client_config.h"
#include "kube/exec_credential.h"
#include "rest/curl_transport.h"
#include "rest/transport.h"

namespace vn::kube {

/// Why a Kubernetes call failed.
enum class ErrorKind {
  kConfiguration,  // no usable settings or credentials (kubeconfig, credential plug-in)
  kConnection,     // no answer from the server: refused, name lookup, TLS, time-out
  kStatus,         // the server answered with an error status (a Kubernetes Status)
  kInvalidAnswer,  // a success answer that is not the JSON expected
};

/// A failed Kubernetes call: `message` is the text for the user. For kStatus, `code` is the HTTP
/// status and `reason` the Status reason ("Forbidden", "NotFound"); `message` is the Status
/// message, or a standard text when the answer carried none.
struct KubeError {
  ErrorKind kind = ErrorKind::kConnection;
  std::string message;
  int code = 0;
  std::string reason;

  bool IsStatus() const { return kind == ErrorKind::kStatus; }
  bool IsNotFound() const { return IsStatus() && code == 404; }
  const std::string& what() const { return message; }
  /// The same failure as a plain Error (status code and message kept).
  Error ToError() const;
};

/// A value or a KubeError.
template <typename T>
using KubeResult = std::expected<T, KubeError>;

/// A resource type: API group ("" for the core group), version and plural resource name.
struct GroupVersionResource {
  std::string group;
  std::string version;
  std::string resource;
};

/// Settings of a Client beyond the kubeconfig.
struct KubeClientOptions {
  /// Whole-request time-out in seconds; 0 means none.
  long timeout_seconds = 0;
  /// Dump requests and responses (credentials hidden) to the trace printer.
  bool trace = true;
  /// How a credential plug-in is started (seams for tests).
  ExecRunOptions exec;
  ExecCredentialProvider::Clock clock;
  /// Makes the transport for the given TLS settings; unset: libcurl.
  std::function<std::unique_ptr<rest::Transport>(rest::TransportOptions)> make_transport;
};

/// A small Kubernetes API client: reads of core and custom resources as untyped JSON, with the
/// server, TLS and credentials of one kubeconfig context. A credential plug-in runs on the first
/// request, again when its credential expired, and once more when the server answers 401.
class Client {
 public:
  explicit Client(ClientConfig config, KubeClientOptions options = {});
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  const ClientConfig& config() const { return config_; }

  /// The names of all namespaces, in the order the server listed them.
  KubeResult<std::vector<std::string>> ListNamespaces();
  /// The objects of a resource type in `namespace_name` (all namespaces, or a cluster-scoped type,
  /// when empty), in the order listed.
  KubeResult<std::vector<nlohmann::json>> List(const GroupVersionResource& type,
                                               std::string_view namespace_name);
  /// One object by name (`namespace_name` empty for a cluster-scoped type).
  KubeResult<nlohmann::json> Get(const GroupVersionResource& type, std::string_view namespace_name,
                                 std::string_view name);
  /// The decoded JSON answer to a GET of an API path ("/api/v1/namespaces").
  KubeResult<nlohmann::json> GetPath(const std::string& path);

 private:
  KubeResult<rest::Response> Send(const std::string& path);
  KubeResult<rest::Response> SendOnce(const std::string& url);
  std::optional<KubeError> PrepareCredentials(bool refresh);

  ClientConfig config_;
  KubeClientOptions options_;
  std::unique_ptr<ExecCredentialProvider> exec_;
  std::unique_ptr<rest::Transport> transport_;
  std::string transport_cert_pem_;  // client certificate the transport was made with
  std::string authorization_;       // Authorization header value, empty for none
};

/// The path of a resource collection or object: /api/v1/... for the core group, else
/// /apis/<group>/<version>/..., with "namespaces/<ns>/" when namespaced.
std::string ResourcePath(const GroupVersionResource& type, std::string_view namespace_name,
                         std::string_view name = {});

/// A client for the user's current kubeconfig context (KUBECONFIG, else ~/.kube/config).
Result<std::shared_ptr<Client>> NewClientFromEnvironment(
    const Environment& env = ProcessEnvironment(), KubeClientOptions options = {});

/// The client for core resources (namespaces) that init uses.
Result<std::shared_ptr<Client>> GetKubeClientSet(const Environment& env = ProcessEnvironment(),
                                                 KubeClientOptions options = {});
/// The client for custom resources read as untyped JSON that init and the connector commands use.
Result<std::shared_ptr<Client>> GetUnstructuredClient(const Environment& env = ProcessEnvironment(),
                                                      KubeClientOptions options = {});

}  // namespace vn::kube
