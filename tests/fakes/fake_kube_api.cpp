/*
 * Imitates the read side of a Kubernetes API server over HTTP or HTTPS, for tests. A pre-routing
 * handler takes over every request, lets Serve choose the answer from the path, then records the
 * request. Serve checks the method, the credentials and the planned failures before it looks at
 * discovery, namespaces or stored objects. Tests fill the type table, objects, namespaces and
 * tokens through the Add and Accept methods, and these share one mutex with the server thread.
 * Requests the fake has no route for are kept in a separate list as well.
 */
#include "fakes/fake_kube_api.h"

#include <httplib.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <stdexcept>
#include <thread>

#include "core/strings.h"
#include "fakes/serve_in_background.h"

namespace vn::testing {
namespace {

using json = nlohmann::json;

// Gives the common name of the caller's TLS certificate. The result is empty for plain HTTP, for a
// caller without a certificate and for a certificate without a common name, and Serve treats all
// three as no certificate identity.
std::string ClientCertName(const httplib::Request& req) {
  if (req.ssl == nullptr) return "";
  // The get1 call returns a reference of its own, which X509_free below must release.
  X509* cert = SSL_get1_peer_certificate(req.ssl);
  if (cert == nullptr) return "";
  char name[256] = {};
  X509_NAME_get_text_by_NID(X509_get_subject_name(cert), NID_commonName, name, sizeof name);
  X509_free(cert);
  return name;
}

// The core group has an empty name and no slash: ("", "v1") gives "v1", while ("apps", "v1") gives
// "apps/v1". The same string is the key of the type table, so every lookup must build it here.
std::string GroupVersion(const std::string& group, const std::string& version) {
  return group.empty() ? version : group + "/" + version;
}

// Wraps items in the list envelope, with the kind formed by a suffix: "Deployment" becomes
// "DeploymentList". The resource version is fixed, so it doesn't change when objects are added.
json List(const std::string& api_version, const std::string& kind, json items) {
  return {{"kind", kind + "List"},
          {"apiVersion", api_version},
          {"metadata", {{"resourceVersion", "1"}}},
          {"items", std::move(items)}};
}

}  // namespace

// The server is held by base pointer because the constructor chooses between the plain and the TLS
// class at run time.
struct FakeKubeApi::Impl {
  std::unique_ptr<httplib::Server> server;
  // Types the fake serves: group/version -> plural -> (kind, namespaced).
  std::map<std::string, std::map<std::string, std::pair<std::string, bool>>> types;
};

FakeKubeApi::FakeKubeApi(FakeKubeOptions options) : impl_(std::make_unique<Impl>()) {
  https_ = !options.cert_file.empty();
  client_ca_ = !options.client_ca_file.empty();
  if (https_) {
    impl_->server =
        std::make_unique<httplib::SSLServer>(options.cert_file.c_str(), options.key_file.c_str(),
                                             client_ca_ ? options.client_ca_file.c_str() : nullptr);
  } else {
    impl_->server = std::make_unique<httplib::Server>();
  }
  // A TLS server whose certificate, key or CA could not be loaded reports itself invalid. Checking
  // now gives the test a clear reason instead of failed connections later.
  if (!impl_->server->is_valid()) {
    char reason[256] = "no reason given";
    // The OpenSSL error queue may be empty, in which case the default text stays in the message.
    if (unsigned long error = ERR_get_error(); error != 0)
      ERR_error_string_n(error, reason, sizeof reason);
    throw std::runtime_error("fake Kubernetes API: bad TLS setup (" + options.cert_file + ", " +
                             options.key_file + "): " + reason);
  }
  if (client_ca_) {
    // Ask for a certificate but let a caller without one reach the token check, as the real API
    // server does.
    auto* ssl_server = static_cast<httplib::SSLServer*>(impl_->server.get());
    // Without the fail-if-no-certificate flag, the handshake goes on when the caller sends none. A
    // certificate that is sent must still verify against the CA, or the handshake fails.
    SSL_CTX_set_verify(ssl_server->ssl_context(), SSL_VERIFY_PEER, nullptr);
  }
  // One request per connection: a connection kept alive by a client would hold the server's
  // shutdown for the whole keep-alive time-out.
  impl_->server->set_keep_alive_max_count(1);
  // Registered from the start so that listing definitions on an empty fake gives an empty list,
  // not an unexpected 404. No lock is needed because the server thread has not started yet.
  impl_->types["apiextensions.k8s.io/v1"]["customresourcedefinitions"] = {
      "CustomResourceDefinition", false};

  impl_->server->set_pre_routing_handler(
      [this](const httplib::Request& req, httplib::Response& res) {
        KubeRequest rec;
        rec.method = req.method;
        std::string target = req.target.empty() ? req.path : req.target;
        size_t q = target.find('?');
        rec.path = target.substr(0, q);
        if (q != std::string::npos) rec.query = target.substr(q + 1);
        rec.body = req.body;
        for (const auto& [key, value] : req.headers) rec.headers.emplace_back(key, value);
        rec.client_cert_name = ClientCertName(req);
        // Serve clears this flag only for requests the fake does not support, so planned failures,
        // 401 answers and missing objects do not count as unexpected.
        bool expected = true;
        Answer answer = Serve(rec, expected);
        {
          // Serve takes the same mutex itself and has released it by now; holding it across that
          // call would deadlock.
          std::lock_guard lock(mu_);
          requests_.push_back(rec);
          if (!expected) unexpected_.push_back(rec);
        }
        res.status = answer.status;
        res.set_content(answer.body, "application/json");
        // Handled tells httplib that the response is complete, so no routes need to be registered.
        return httplib::Server::HandlerResponse::Handled;
      });
  port_ = impl_->server->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("fake Kubernetes API: cannot bind 127.0.0.1");
  ServeInBackground(*impl_->server, thread_, "fake Kubernetes API");
}

FakeKubeApi::~FakeKubeApi() {
  // Stopping comes first because the join waits for the serving loop to end.
  impl_->server->stop();
  if (thread_.joinable()) thread_.join();
}

std::string FakeKubeApi::url() const {
  return std::string(https_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

// The first accepted token also switches authentication on: while the set is empty and no client
// CA is configured, Serve lets every caller in.
void FakeKubeApi::AcceptToken(const std::string& token) {
  std::lock_guard lock(mu_);
  tokens_.insert(token);
}

// Revoking the last token empties the set, which turns the credential check off again unless a
// client CA is configured.
void FakeKubeApi::RevokeToken(const std::string& token) {
  std::lock_guard lock(mu_);
  tokens_.erase(token);
}

void FakeKubeApi::AddNamespace(const std::string& name) {
  std::lock_guard lock(mu_);
  namespaces_.push_back(name);
}

// Makes a type known without any objects, so that discovery shows it and its list is empty.
// Registering the same plural again overwrites its kind and scope.
void FakeKubeApi::AddResourceType(const std::string& group, const std::string& version,
                                  const std::string& plural, const std::string& kind,
                                  bool namespaced) {
  std::lock_guard lock(mu_);
  impl_->types[GroupVersion(group, version)][plural] = {kind, namespaced};
}

// Stores one object and, if needed, registers its type. The object needs a "metadata" object,
// since value() throws on other JSON types. Its namespace is not added to the namespace list; that
// takes AddNamespace.
void FakeKubeApi::AddResource(const std::string& group, const std::string& version,
                              const std::string& plural, const std::string& kind, json object) {
  // Fills in only what the object lacks, so a test can store a differing kind or apiVersion on
  // purpose.
  if (!object.contains("kind")) object["kind"] = kind;
  if (!object.contains("apiVersion")) object["apiVersion"] = GroupVersion(group, version);
  std::string ns = object["metadata"].value("namespace", "");
  std::string name = object["metadata"].value("name", "");
  std::lock_guard lock(mu_);
  auto& type = impl_->types[GroupVersion(group, version)];
  // The first object decides the scope of an unknown type: one with a namespace makes it
  // namespaced, one without makes it cluster-wide. A type that is already registered keeps its
  // kind and scope.
  if (!type.contains(plural)) type[plural] = {kind, !ns.empty()};
  // Nothing is replaced here. Adding the same name twice lists both objects, while a read by name
  // returns the first.
  resources_.push_back({group, version, plural, kind, ns, name, std::move(object)});
}

void FakeKubeApi::AddCustomResourceDefinition(json crd) {
  AddResource("apiextensions.k8s.io", "v1", "customresourcedefinitions", "CustomResourceDefinition",
              std::move(crd));
}

void FakeKubeApi::FailWith(const std::string& path, int code, const std::string& reason,
                           const std::string& message) {
  std::lock_guard lock(mu_);
  // The key is compared with the whole request path without its query, so a failure on a list path
  // does not affect the objects below it. A second call for the same path replaces the first.
  failures_[path] = {code, StatusBody(code, reason, message)};
}

std::vector<KubeRequest> FakeKubeApi::requests() const {
  std::lock_guard lock(mu_);
  return requests_;
}

std::vector<KubeRequest> FakeKubeApi::unexpected() const {
  std::lock_guard lock(mu_);
  return unexpected_;
}

void FakeKubeApi::ClearRequests() {
  std::lock_guard lock(mu_);
  requests_.clear();
  unexpected_.clear();
}

// Builds the Status object that Kubernetes clients read errors from. The code in the body repeats
// the HTTP status, so callers pass the same number to both.
std::string FakeKubeApi::StatusBody(int code, const std::string& reason,
                                    const std::string& message) {
  return json{{"kind", "Status"},    {"apiVersion", "v1"}, {"metadata", json::object()},
              {"status", "Failure"}, {"message", message}, {"reason", reason},
              {"code", code}}
      .dump();
}

// Picks the answer for one request and holds the mutex throughout. ServeResources and Discovery
// rely on that lock and do not take it themselves. The caller must set expected to true
// beforehand, since it is only ever cleared here.
FakeKubeApi::Answer FakeKubeApi::Serve(const KubeRequest& request, bool& expected) {
  std::lock_guard lock(mu_);
  if (request.method != "GET") {
    expected = false;
    return {405, StatusBody(405, "MethodNotAllowed", "the fake serves reads only")};
  }
  // Either credential is enough: a known bearer token or a certificate with a common name. The
  // substr(7) call skips the seven characters of "Bearer ".
  if (!tokens_.empty() || client_ca_) {
    std::string auth = request.Header("Authorization");
    bool token_ok = auth.starts_with("Bearer ") && tokens_.contains(auth.substr(7));
    if (!token_ok && request.client_cert_name.empty())
      return {401, StatusBody(401, "Unauthorized", "Unauthorized")};
  }
  // Planned failures come after the credential check, so a caller without valid credentials still
  // gets 401 on such a path.
  if (auto it = failures_.find(request.path); it != failures_.end()) return it->second;

  // Empty parts are dropped, so "/apis/" and "/apis" are answered alike.
  std::vector<std::string> parts;
  for (const std::string& part : Split(request.path, "/"))
    if (!part.empty()) parts.push_back(part);
  auto not_found = [&expected] {
    expected = false;
    return Answer{404, StatusBody(404, "NotFound",
                                  "the server could not find the requested "
                                  "resource")};
  };
  if (parts == std::vector<std::string>{"version"})
    return {
        200,
        json{
            {"major", "1"}, {"minor", "32"}, {"gitVersion", "v1.32.0"}, {"platform", "linux/amd64"}}
            .dump()};
  if (parts == std::vector<std::string>{"api"})
    return {200, json{{"kind", "APIVersions"},
                      {"versions", {"v1"}},
                      {"serverAddressByClientCIDRs",
                       {{{"clientCIDR", "0.0.0.0/0"},
                         {"serverAddress", "127.0.0.1:" + std::to_string(port_)}}}}}
                     .dump()};
  if (parts == std::vector<std::string>{"api", "v1"}) return {200, Discovery("", "v1").dump()};
  if (parts == std::vector<std::string>{"apis"}) {
    json groups = json::array();
    // Folds the flat type table into one entry per group. With "example.com/v1" and
    // "example.com/v2" registered, the group gets both versions and prefers v1, because the map
    // yields keys in string order and the first one seen creates the entry.
    for (const auto& [gv, plurals] : impl_->types) {
      size_t slash = gv.find('/');
      // A key without a slash belongs to the core group, which is announced under "/api" and not
      // here.
      if (slash == std::string::npos) continue;
      std::string group = gv.substr(0, slash), version = gv.substr(slash + 1);
      json entry = {{"groupVersion", gv}, {"version", version}};
      auto known = std::find_if(groups.begin(), groups.end(),
                                [&](const json& g) { return g["name"] == group; });
      if (known != groups.end()) {
        (*known)["versions"].push_back(entry);
      } else {
        groups.push_back({{"name", group}, {"versions", {entry}}, {"preferredVersion", entry}});
      }
    }
    return {200, json{{"kind", "APIGroupList"}, {"apiVersion", "v1"}, {"groups", groups}}.dump()};
  }
  if (parts.size() >= 2 && parts[0] == "api" && parts[1] == "v1") {
    if (parts.size() == 3 && parts[2] == "namespaces") {
      json items = json::array();
      for (const std::string& ns : namespaces_)
        items.push_back({{"metadata", {{"name", ns}}},
                         {"spec", {{"finalizers", {"kubernetes"}}}},
                         {"status", {{"phase", "Active"}}}});
      return {200, List("v1", "Namespace", items).dump()};
    }
    if (parts.size() == 4 && parts[2] == "namespaces") {
      // Asking for a namespace that was never added is a normal question with a 404 answer, so
      // expected stays true.
      if (std::find(namespaces_.begin(), namespaces_.end(), parts[3]) == namespaces_.end())
        return {404, StatusBody(404, "NotFound", "namespaces \"" + parts[3] + "\" not found")};
      return {200, json{{"kind", "Namespace"},
                        {"apiVersion", "v1"},
                        {"metadata", {{"name", parts[3]}}},
                        {"status", {{"phase", "Active"}}}}
                       .dump()};
    }
    return not_found();
  }
  if (parts.size() == 3 && parts[0] == "apis") {
    if (!impl_->types.contains(parts[1] + "/" + parts[2])) return not_found();
    return {200, Discovery(parts[1], parts[2]).dump()};
  }
  // Index 3 is the first part after "apis", the group and the version. The size check guarantees
  // that it exists, which ServeResources needs for its unsigned subtractions.
  if (parts.size() >= 4 && parts[0] == "apis")
    return ServeResources(parts, 3, parts[1], parts[2], expected);
  return not_found();
}

// Answers lists and single reads below a group version. For
// "/apis/apps/v1/namespaces/default/deployments/web", at starts at 3; the namespace step sets ns
// to "default" and moves at to 5, leaving the plural and the name.
FakeKubeApi::Answer FakeKubeApi::ServeResources(const std::vector<std::string>& parts, size_t at,
                                                const std::string& group,
                                                const std::string& version, bool& expected) {
  std::string gv = GroupVersion(group, version);
  std::string ns;
  // Three remaining parts are required so that a plural is still left after skipping two.
  if (parts.size() - at >= 3 && parts[at] == "namespaces") {
    ns = parts[at + 1];
    at += 2;
  }
  auto type_it = impl_->types.find(gv);
  // At most a plural and a name may remain, so subresource paths end here as unexpected. The end()
  // test must precede the use of type_it.
  if (parts.size() - at > 2 || type_it == impl_->types.end() ||
      !type_it->second.contains(parts[at])) {
    expected = false;
    return {404, StatusBody(404, "NotFound", "the server could not find the requested resource")};
  }
  const std::string& plural = parts[at];
  const auto& [kind, namespaced] = type_it->second.at(plural);
  // A cluster-wide type has no namespaced path, so this is an unknown route and not a missing
  // object.
  if (!ns.empty() && !namespaced) {
    expected = false;
    return {404, StatusBody(404, "NotFound", "the server could not find the requested resource")};
  }
  if (parts.size() - at == 1) {
    json items = json::array();
    // Without a namespace in the path, the list covers objects from all namespaces; an empty
    // result is still a 200.
    for (const Stored& r : resources_)
      if (r.group == group && r.version == version && r.plural == plural &&
          (ns.empty() || r.namespace_name == ns))
        items.push_back(r.object);
    return {200, List(gv, kind, items).dump()};
  }
  const std::string& name = parts[at + 1];
  // Unlike the list, a read by name needs an exact namespace match: an object in "default" is not
  // found through a path that names no namespace.
  for (const Stored& r : resources_)
    if (r.group == group && r.version == version && r.plural == plural && r.name == name &&
        r.namespace_name == ns)
      return {200, r.object.dump()};
  // Gives messages such as deployments.apps "web" not found. This 404 leaves expected untouched,
  // because asking for a missing object is legitimate.
  std::string qualified = group.empty() ? plural : plural + "." + group;
  return {404, StatusBody(404, "NotFound", qualified + " \"" + name + "\" not found")};
}

// Lists the types of one group version, read from the same table that ServeResources checks, so
// whatever is registered is also announced. Serve must hold the mutex during the call.
json FakeKubeApi::Discovery(const std::string& group, const std::string& version) const {
  std::string gv = GroupVersion(group, version);
  json resources = json::array();
  // Namespaces live in a list of their own and not in the type table, so the core group has to add
  // them by hand.
  if (group.empty()) {
    resources.push_back({{"name", "namespaces"},
                         {"singularName", "namespace"},
                         {"namespaced", false},
                         {"kind", "Namespace"},
                         {"verbs", {"get", "list"}},
                         {"shortNames", {"ns"}}});
  }
  // An unknown group version adds nothing, so "/api/v1" still gets a valid answer when no core
  // types are registered.
  if (auto it = impl_->types.find(gv); it != impl_->types.end()) {
    for (const auto& [plural, type] : it->second)
      resources.push_back({{"name", plural},
                           {"singularName", ToLower(type.first)},
                           {"namespaced", type.second},
                           {"kind", type.first},
                           {"verbs", {"get", "list"}}});
  }
  return {{"kind", "APIResourceList"},
          {"apiVersion", "v1"},
          {"groupVersion", gv},
          {"resources", resources}};
}

}  // namespace vn::testing
