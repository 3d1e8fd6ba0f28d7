#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "fakes/fake_http_server.h"

namespace vn::testing {

/// How the fake Kubernetes API listens. With `cert_file`/`key_file` it speaks HTTPS; with
/// `client_ca_file` as well it asks for a client certificate and accepts one signed by that CA.
struct FakeKubeOptions {
  std::string cert_file;
  std::string key_file;
  std::string client_ca_file;
};

/// One request as the fake Kubernetes API received it, with the common name of the client
/// certificate the caller presented (empty when none).
struct KubeRequest : RecordedRequest {
  std::string client_cert_name;
};

/// A scriptable Kubernetes API server on 127.0.0.1: namespaces and resources of any group are
/// added by the test, listed and read back in the order added, and served with enough discovery
/// (/api, /apis, /version) for kubectl itself. Every request is recorded. Requests other than GET
/// and paths the fake does not know are answered with a Status and recorded as unexpected.
///
/// Authentication: once a token is accepted or a client CA is set, a request needs an accepted
/// bearer token or a client certificate, else it gets a 401 Status; before that, anyone may read.
class FakeKubeApi {
 public:
  explicit FakeKubeApi(FakeKubeOptions options = {});
  ~FakeKubeApi();
  FakeKubeApi(const FakeKubeApi&) = delete;
  FakeKubeApi& operator=(const FakeKubeApi&) = delete;

  /// Base address, e.g. "https://127.0.0.1:41234".
  std::string url() const;
  int port() const { return port_; }

  void AcceptToken(const std::string& token);
  void RevokeToken(const std::string& token);

  void AddNamespace(const std::string& name);
  /// Serves a resource type even while it has no objects (an empty list, not 404).
  void AddResourceType(const std::string& group, const std::string& version,
                       const std::string& plural, const std::string& kind, bool namespaced);
  /// Adds an object of `group`/`version`/`plural` (kind `kind`); it is namespaced when its
  /// metadata has a namespace. kind and apiVersion are filled in when missing.
  void AddResource(const std::string& group, const std::string& version, const std::string& plural,
                   const std::string& kind, nlohmann::json object);
  /// Adds a CustomResourceDefinition (apiextensions.k8s.io/v1).
  void AddCustomResourceDefinition(nlohmann::json crd);
  /// Answers GETs of `path` with a Status of `code`, `reason` and `message` instead.
  void FailWith(const std::string& path, int code, const std::string& reason,
                const std::string& message);

  std::vector<KubeRequest> requests() const;
  std::vector<KubeRequest> unexpected() const;
  void ClearRequests();

  /// A Kubernetes Status answer body.
  static std::string StatusBody(int code, const std::string& reason, const std::string& message);

 private:
  struct Impl;
  struct Stored {
    std::string group, version, plural, kind, namespace_name, name;
    nlohmann::json object;
  };
  struct Answer {
    int status;
    std::string body;
  };

  Answer Serve(const KubeRequest& request, bool& expected);
  Answer ServeResources(const std::vector<std::string>& parts, size_t at, const std::string& group,
                        const std::string& version, bool& expected);
  nlohmann::json Discovery(const std::string& group, const std::string& version) const;

  std::unique_ptr<Impl> impl_;
  bool https_ = false;
  bool client_ca_ = false;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mu_;
  std::set<std::string> tokens_;
  std::vector<std::string> namespaces_;
  std::vector<Stored> resources_;
  std::map<std::string, Answer> failures_;
  std::vector<KubeRequest> requests_;
  std::vector<KubeRequest> unexpected_;
};

}  // namespace vn::testing
