#pragma once

#include <string>
#include <vector>

#include "vn-sim/api_error.h"
#include "vn-sim/cluster_state.h"

namespace vn::sim {

struct SimRequest;
struct SimAnswer;

/// Where the instance lives in the simulated Kubernetes cluster, and who may read it.
struct KubeApiOptions {
  /// The bearer token that kubectl and the plug-in must send; empty: the Kubernetes API is off.
  std::string token;
  std::string namespace_name = "streaming";
  std::string instance = "dev-cluster";
  /// The OpenID provider beside the simulator, named among the instance's endpoints when set.
  std::string oidc_issuer;
  /// RFC 3339 time the objects were made (their age in kubectl's listings).
  std::string created = "2024-06-01T12:00:00Z";
};

/// The Kubernetes API of the cluster the instance runs in, read only: namespaces, the Varnis
/// instance with its status and endpoints (the simulator's own addresses), a KafkaUser for every
/// Kafka user of the cluster state (labelled with the instance), the operator's custom resource
/// definitions, and the discovery documents kubectl needs (/version, /api, /apis). Changes go
/// through the admin API, as with the real operator.
class KubeApi {
 public:
  KubeApi(const ClusterState& state, KubeApiOptions options);

  /// Whether a path (its decoded segments) belongs to the Kubernetes API.
  static bool Serves(const std::vector<std::string>& segments);
  /// Answers one request; `request.base_url` is the simulator's address as the client used it.
  SimAnswer Handle(const SimRequest& request, const std::vector<std::string>& segments) const;

 private:
  /// The Varnis instance, its endpoints at `base_url`.
  Json InstanceObject(const std::string& base_url) const;

  const ClusterState& state_;
  KubeApiOptions options_;
};

/// A kubeconfig whose current context ("vn-sim") reads `server` with `token`, in `namespace_name`;
/// `ca_pem` is the CA the server's certificate must chain to.
std::string KubeconfigText(const std::string& server, const std::string& token,
                           const std::string& namespace_name, const std::string& ca_pem);

}  // namespace vn::sim
