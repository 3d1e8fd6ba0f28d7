#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vn-sim/basic_auth.h"
#include "vn-sim/cluster_state.h"
#include "vn-sim/kube_api.h"
#include "vn-sim/oidc_tokens.h"
#include "vn-sim/paging.h"
#include "vn-sim/schema_registry.h"

namespace vn::sim {

/// One request as the router sees it, independent of the HTTP library.
struct SimRequest {
  std::string method;
  /// The path as sent, still percent-encoded, without the query.
  std::string path;
  /// Decoded query parameters.
  std::multimap<std::string, std::string> params;
  std::string body;
  /// The `Authorization` header value, empty when absent.
  std::string authorization;
  /// Every request header, names in lower case.
  std::multimap<std::string, std::string> headers;
  /// Scheme and authority the client used ("http://127.0.0.1:9080"), for the `Link` header.
  std::string base_url;

  /// The first value of a query parameter.
  std::optional<std::string> Param(const std::string& key) const;
};

/// One answer: status, body (JSON unless `content_type` says otherwise, or empty) and extra
/// headers.
struct SimAnswer {
  int status = 200;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string content_type = "application/json";
};

/// An error answer with the admin API's body: {"message": ...}.
SimAnswer MessageAnswer(int status, const std::string& message);
/// A JSON answer; the answer of a refusal; a record or a refusal; an empty answer or a refusal.
SimAnswer JsonAnswer(int status, const Json& body);
SimAnswer ErrorAnswer(const ApiError& error);
template <typename T>
SimAnswer FromResult(const ApiResult<T>& result, int status = 200) {
  if (!result) return ErrorAnswer(result.error());
  return JsonAnswer(status, *result);
}
SimAnswer FromStatus(const ApiResult<void>& result, int status);

struct RouterOptions {
  Credentials credentials;
  /// Page size of the list calls when the client gives no `per_page`.
  long long default_per_page = 50;
  /// The OpenID provider beside the simulator, which /cliConfig names for device login; its
  /// access tokens are accepted once it confirms them. Empty: no device login.
  std::string oidc_issuer;
  std::string oidc_client_id = "kubectl-vn";
  /// Asks that provider about tokens; made from `oidc_issuer` when not given.
  std::shared_ptr<OidcTokenChecker> token_checker;
  /// An instance from before version 10, deployed without the operator: its CA comes from
  /// /files/ca-certificates (PEM or a JKS truststore) and /admin/certificates does not exist.
  /// Otherwise the reverse, with PEM or a PKCS#12 truststore.
  bool pre_operator = false;
  /// The Kubernetes API beside the admin API.
  KubeApiOptions kube;
};

/// The admin API: checks credentials, matches method and path, runs the operation on the
/// cluster state and writes the answer. Never throws.
class Router {
 public:
  Router(ClusterState& state, RouterOptions options);

  SimAnswer Handle(const SimRequest& request) const;
  /// A request to the Kubernetes API beside the admin API (served on its own HTTPS port).
  SimAnswer HandleKube(const SimRequest& request) const;

  /// Whether the request is a schema import, whose archive the server streams to a file rather
  /// than holding it; its credentials are checked (Refusal) before the body is read.
  bool IsImport(const SimRequest& request) const;
  /// Imports the archive in the file open at `fd` (taken over and closed).
  SimAnswer ImportArchive(int fd) const;
  /// Null when the credentials of a request to the admin API are accepted, else the refusal.
  std::optional<SimAnswer> Refusal(const SimRequest& request) const;

 private:
  using Handler = std::function<SimAnswer(const SimRequest&, const std::vector<std::string>&)>;
  struct Route {
    std::string method;
    std::vector<std::string> pattern;  // "{}" matches one segment
    Handler handler;
  };

  void Add(std::string method, const std::string& pattern, Handler handler);
  void AddKafkaUserRoutes();
  void AddGeoReplicationRoutes();
  SimAnswer Dispatch(const SimRequest& request) const;
  SimAnswer ListAnswer(const SimRequest& request, const Page& page,
                       const PageRequest& paging) const;

  ClusterState& state_;
  RouterOptions options_;
  // Served under /registry; it keeps its own lock.
  std::shared_ptr<SchemaRegistry> registry_ = std::make_shared<SchemaRegistry>();
  std::vector<Route> routes_;
  KubeApi kube_;
};

}  // namespace vn::sim
