/*
 * Plays a read-only Kubernetes API server for one instance in one namespace. A request passes the
 * token check and the method check, then its path segments are compared in turn with the discovery
 * documents, the namespaces, the custom resource definitions and the operator's resources; what
 * fits none of them gets a 404 Status object. Objects are built anew for each request from
 * constants, the options and, for Kafka users, the cluster state. One table of operator types
 * feeds discovery, definitions and resource lookup, so the three agree. The kubeconfig writer
 * stands apart and must be given the same token as the options for its client to be let in.
 */
#include "vn-sim/kube_api.h"

#include "core/base64.h"
#include "core/strings.h"
#include "kube/operator_group.h"
#include "vn-sim/basic_auth.h"
#include "vn-sim/kafka_users_api.h"
#include "vn-sim/router.h"

namespace vn::sim {

namespace {

using Args = std::vector<std::string>;

const std::string kGroup(kube::kOperatorApiGroup);
const std::string kVersion(kube::kOperatorApiVersion);
// Built from the two strings above. Namespace-level objects of one file are initialized from top
// to bottom, so this must stay below them.
const std::string kGroupVersion = kGroup + "/" + kVersion;
const std::string kCrdGroupVersion = "apiextensions.k8s.io/v1";
// These exist beside the instance's own namespace, which Handle appends. They hold none of the
// operator's resources.
const std::vector<std::string> kNamespaces = {"default", "kube-system", "kube-public"};

// The operator's resource types: plural, kind, singular, short name.
struct OperatorType {
  std::string plural, kind, singular, short_name;
};
// Adding a row makes a type discoverable, gives it a definition and lets its path resolve. Its
// objects need a branch in Handle; KafkaConnector has none and so lists as empty.
const std::vector<OperatorType> kOperatorTypes = {
    {std::string(kube::kVarnisPlural), "Varnis", "varnis", "vn"},
    {std::string(kube::kKafkaUserPlural), "KafkaUser", "kafkauser", "ku"},
    {"kafkaconnectors", "KafkaConnector", "kafkaconnector", "kctr"},
};

// Error messages can quote names from the request path, which may hold bytes that are not UTF-8.
// The `replace` handler turns those into U+FFFD, where the default would throw. The -1 asks for
// compact output.
SimAnswer Answer(int status, const Json& body) {
  return {status, body.dump(-1, ' ', false, Json::error_handler_t::replace), {}};
}

// Kubernetes clients read errors from a Status object, so the code goes into the body as well as
// into the HTTP status.
SimAnswer StatusAnswer(int code, const std::string& reason, const std::string& message) {
  return Answer(code, Json{{"kind", "Status"},
                           {"apiVersion", "v1"},
                           {"metadata", Json::object()},
                           {"status", "Failure"},
                           {"message", message},
                           {"reason", reason},
                           {"code", code}});
}

// For a path that means nothing here, as opposed to NotFound below, which is for a known type
// without an object of that name.
SimAnswer NoSuchPath() {
  return StatusAnswer(404, "NotFound", "the server could not find the requested resource");
}

SimAnswer NotFound(const std::string& what, const std::string& name) {
  return StatusAnswer(404, "NotFound", what + " \"" + name + "\" not found");
}

// The list kind is the kind plus "List", as "Varnis" gives "VarnisList"; the definitions announce
// the same in `listKind`.
Json ListOf(const std::string& api_version, const std::string& kind, Json items) {
  return {{"kind", kind + "List"},
          {"apiVersion", api_version},
          {"metadata", {{"resourceVersion", "1"}}},
          {"items", std::move(items)}};
}

// Only get and list are announced, in line with Handle refusing to write. The braces around the
// short name make it a one-element array, which the field requires.
Json ResourceEntry(const std::string& plural, const std::string& singular, const std::string& kind,
                   bool namespaced, const std::string& short_name) {
  Json entry = {{"name", plural},
                {"singularName", singular},
                {"namespaced", namespaced},
                {"kind", kind},
                {"verbs", {"get", "list"}}};
  if (!short_name.empty()) entry["shortNames"] = {short_name};
  return entry;
}

Json GroupEntry(const std::string& group, const std::string& version) {
  Json gv = {{"groupVersion", group + "/" + version}, {"version", version}};
  // Each group has a single version, so the same entry serves as the list's sole member and as the
  // preferred version.
  return {{"name", group}, {"versions", {gv}}, {"preferredVersion", gv}};
}

}  // namespace

// The endpoints are built on the address this client used, so whoever reads them can reach the
// simulator in the same way.
Json KubeApi::InstanceObject(const std::string& base_url) const {
  const std::string& name = options_.instance;
  const std::string& ns = options_.namespace_name;
  // With the default options this is "dev-cluster-kafka-bootstrap", the stem of all three
  // bootstrap addresses below.
  const std::string service = name + "-kafka-bootstrap";
  Json endpoints = Json::array(
      {{{"name", "admin"}, {"type", "API"}, {"uri", base_url}},
       {{"name", "apicurioregistry"}, {"type", "API"}, {"uri", base_url + "/registry"}}});
  if (!options_.oidc_issuer.empty())
    endpoints.push_back({{"name", "oidc"}, {"type", "OIDC"}, {"uri", options_.oidc_issuer}});
  // The listener names recur in `kafka_listeners`, where the status gives each one's address; a
  // listener added or renamed here must change there too.
  Json listeners =
      Json::array({{{"name", "plain"}, {"type", "internal"}, {"port", 9092}, {"tls", false}},
                   {{"name", "external"}, {"type", "route"}, {"port", 9094}, {"tls", true}},
                   {{"name", "tls"}, {"type", "internal"}, {"port", 9093}, {"tls", true}}});
  // The internal listeners keep the ports of the spec. The external one is a route, and routes are
  // reached on 443, so its 9094 does not show up here.
  Json kafka_listeners =
      Json::array({{{"name", "plain"}, {"bootstrapServers", service + "." + ns + ".svc:9092"}},
                   {{"name", "tls"}, {"bootstrapServers", service + "." + ns + ".svc:9093"}},
                   {{"name", "external"},
                    {"bootstrapServers", service + "-" + ns + ".apps.example.test:443"}}});
  // The uid is made from namespace and name, for example "vn-sim-streaming-dev-cluster", so it
  // stays the same from one request and one run to the next.
  Json metadata = {{"name", name},
                   {"namespace", ns},
                   {"uid", "vn-sim-" + ns + "-" + name},
                   {"resourceVersion", "1"},
                   {"creationTimestamp", options_.created}};
  // The version stands in the spec and again as the reconciled one. Both must change together, or
  // the instance would look like one whose upgrade is under way.
  return {{"apiVersion", kGroupVersion},
          {"kind", "Varnis"},
          {"metadata", std::move(metadata)},
          {"spec",
           {{"version", "11.5.0"},
            {"license", {{"accept", true}, {"use", "Development"}}},
            {"adminApi", Json::object()},
            {"apicurioRegistry", Json::object()},
            {"strimziOverrides", {{"kafka", {{"listeners", std::move(listeners)}}}}}}},
          {"status",
           {{"phase", "Ready"},
            {"versions", {{"reconciled", "11.5.0"}}},
            {"endpoints", std::move(endpoints)},
            {"kafkaListeners", std::move(kafka_listeners)},
            {"conditions", {{{"type", "Ready"}, {"status", "True"}}}}}}};
}

// The state is kept by reference and read on later requests, so it must outlive this object. The
// options are the object's own copy.
KubeApi::KubeApi(const ClusterState& state, KubeApiOptions options)
    : state_(state), options_(std::move(options)) {}

// Only the first segment counts, so unknown paths below these roots also come to Handle and get a
// Kubernetes-style 404. That includes "openapi", for which Handle has no document.
bool KubeApi::Serves(const Args& segments) {
  if (segments.empty()) return false;
  const std::string& first = segments.front();
  return first == "api" || first == "apis" || first == "version" || first == "openapi";
}

SimAnswer KubeApi::Handle(const SimRequest& request, const Args& path) const {
  // An empty token switches the API off. Testing it first means the comparison below never runs
  // against an empty secret.
  if (options_.token.empty()) return NoSuchPath();
  std::string_view auth = TrimSpace(request.authorization);
  // The prefix "Bearer " is seven characters long, hence substr(7); the test for it comes first,
  // so substr cannot start past the end.
  if (!auth.starts_with("Bearer ") || !SameSecret(TrimSpace(auth.substr(7)), options_.token))
    return StatusAnswer(401, "Unauthorized", "Unauthorized");
  // Checked after the token, so a client without valid credentials gets 401 for a write too. HEAD
  // takes the same path as GET from here on.
  if (request.method != "GET" && request.method != "HEAD")
    return StatusAnswer(405, "MethodNotAllowed",
                        "this cluster is read only: changes go through the admin API");

  const std::string& ns = options_.namespace_name;
  // Objects outside a namespace pass "" and get no namespace field. Their uid then has two dashes
  // in a row: "vn-sim--default" for the namespace "default".
  auto metadata = [&](const std::string& name, const std::string& namespace_name) {
    Json meta = {{"name", name}};
    if (!namespace_name.empty()) meta["namespace"] = namespace_name;
    meta["uid"] = "vn-sim-" + namespace_name + "-" + name;
    meta["resourceVersion"] = "1";
    meta["creationTimestamp"] = options_.created;
    return meta;
  };
  auto namespace_object = [&](const std::string& name) {
    return Json{{"kind", "Namespace"},
                {"apiVersion", "v1"},
                {"metadata", metadata(name, "")},
                {"spec", {{"finalizers", {"kubernetes"}}}},
                {"status", {{"phase", "Active"}}}};
  };
  // A copy, because the shared constant must not grow with each request. With the default options
  // "streaming" comes fourth.
  std::vector<std::string> namespaces = kNamespaces;
  namespaces.push_back(ns);

  if (path == Args{"version"})
    return Answer(
        200,
        {{"major", "1"}, {"minor", "32"}, {"gitVersion", "v1.32.0"}, {"platform", "linux/amd64"}});
  if (path == Args{"api"}) {
    std::string host = request.base_url.substr(request.base_url.find("://") + 3);
    return Answer(200, {{"kind", "APIVersions"},
                        {"versions", {"v1"}},
                        {"serverAddressByClientCIDRs",
                         {{{"clientCIDR", "0.0.0.0/0"}, {"serverAddress", host}}}}});
  }
  if (path == Args{"api", "v1"})
    return Answer(
        200, {{"kind", "APIResourceList"},
              {"groupVersion", "v1"},
              {"resources", {ResourceEntry("namespaces", "namespace", "Namespace", false, "ns")}}});
  if (path == Args{"api", "v1", "namespaces"}) {
    Json items = Json::array();
    for (const std::string& name : namespaces) items.push_back(namespace_object(name));
    return Answer(200, ListOf("v1", "Namespace", std::move(items)));
  }
  // Exactly four segments, so anything asked for inside a namespace of the core API falls through
  // to the final 404.
  if (path.size() == 4 && path[0] == "api" && path[1] == "v1" && path[2] == "namespaces") {
    for (const std::string& name : namespaces)
      if (name == path[3]) return Answer(200, namespace_object(name));
    return NotFound("namespaces", path[3]);
  }
  if (path == Args{"apis"})
    return Answer(
        200,
        {{"kind", "APIGroupList"},
         {"apiVersion", "v1"},
         {"groups", {GroupEntry("apiextensions.k8s.io", "v1"), GroupEntry(kGroup, kVersion)}}});
  if (path == Args{"apis", "apiextensions.k8s.io", "v1"})
    return Answer(200, {{"kind", "APIResourceList"},
                        {"apiVersion", "v1"},
                        {"groupVersion", kCrdGroupVersion},
                        {"resources",
                         {ResourceEntry("customresourcedefinitions", "customresourcedefinition",
                                        "CustomResourceDefinition", false, "crd")}}});
  if (path == Args{"apis", kGroup, kVersion}) {
    // All of the operator's types are announced as namespaced, which matches the scope in their
    // definitions and the path form parsed further down.
    Json resources = Json::array();
    for (const OperatorType& type : kOperatorTypes)
      resources.push_back(
          ResourceEntry(type.plural, type.singular, type.kind, true, type.short_name));
    return Answer(200, {{"kind", "APIResourceList"},
                        {"apiVersion", "v1"},
                        {"groupVersion", kGroupVersion},
                        {"resources", std::move(resources)}});
  }

  // The custom resource definitions of the operator.
  auto crd = [&](const OperatorType& type) {
    // The one version is both served and stored, as Kubernetes demands exactly one storage
    // version. The open schema keeps unknown fields, so no field of the objects has to be
    // described.
    Json version = {{"name", kVersion},
                    {"served", true},
                    {"storage", true},
                    {"schema",
                     {{"openAPIV3Schema",
                       {{"type", "object"}, {"x-kubernetes-preserve-unknown-fields", true}}}}}};
    // Kubernetes requires a definition to be named plural, dot, group. The lookup by name below
    // builds the same string, so the two must stay alike.
    return Json{{"kind", "CustomResourceDefinition"},
                {"apiVersion", kCrdGroupVersion},
                {"metadata", metadata(type.plural + "." + kGroup, "")},
                {"spec",
                 {{"group", kGroup},
                  {"names",
                   {{"plural", type.plural},
                    {"singular", type.singular},
                    {"kind", type.kind},
                    {"listKind", type.kind + "List"},
                    {"shortNames", {type.short_name}}}},
                  {"scope", "Namespaced"},
                  {"versions", {version}}}},
                {"status", {{"acceptedNames", {{"plural", type.plural}, {"kind", type.kind}}}}}};
  };
  // Takes in longer paths as well, so that everything under this prefix is settled here: four
  // segments list, five read one definition, more are refused.
  if (path.size() >= 4 && path[0] == "apis" && path[1] == "apiextensions.k8s.io" &&
      path[2] == "v1" && path[3] == "customresourcedefinitions") {
    if (path.size() == 4) {
      Json items = Json::array();
      for (const OperatorType& type : kOperatorTypes) items.push_back(crd(type));
      return Answer(200, ListOf(kCrdGroupVersion, "CustomResourceDefinition", std::move(items)));
    }
    if (path.size() != 5) return NoSuchPath();
    for (const OperatorType& type : kOperatorTypes)
      if (type.plural + "." + kGroup == path[4]) return Answer(200, crd(type));
    return NotFound("customresourcedefinitions.apiextensions.k8s.io", path[4]);
  }

  // The operator's resources: apis/<group>/<version>[/namespaces/<ns>]/<plural>[/<name>].
  if (path.size() < 4 || path[0] != "apis" || path[1] != kGroup || path[2] != kVersion)
    return NoSuchPath();
  // Index of the segment that names the plural: 3 without a namespace, 5 with one.
  size_t at = 3;
  std::string wanted_ns;
  // Six segments are the shortest namespaced form. For
  // apis/<group>/<version>/namespaces/streaming/kafkaconnectors/x, seven in all, `at` moves from 3
  // to 5 and 7 - 5 = 2 segments remain. In a shorter path, path[3] is taken as the plural itself.
  if (path.size() >= 6 && path[at] == "namespaces") {
    wanted_ns = path[at + 1];
    at += 2;
  }
  // One remaining segment asks for the list, two for an object; a third, such as a /status
  // subresource, is refused. The length checks above leave at least one, so the unsigned
  // subtraction cannot wrap.
  if (path.size() - at > 2) return NoSuchPath();
  const std::string& plural = path[at];
  const OperatorType* type = nullptr;
  for (const OperatorType& candidate : kOperatorTypes)
    if (candidate.plural == plural) type = &candidate;
  if (type == nullptr) return NoSuchPath();

  Json items = Json::array();
  // No namespace means all of them. Another namespace, even one that does not exist, yields an
  // empty list instead of a 404, as Kubernetes does.
  if (wanted_ns.empty() || wanted_ns == ns) {
    if (type->kind == "Varnis") {
      items.push_back(InstanceObject(request.base_url));
    } else if (type->kind == "KafkaUser") {
      // The objects are finished inside the callback and returned by value, so nothing refers to
      // `d` once Read has returned.
      items = state_.Read([&](const ClusterData& d) {
        Json users = Json::array();
        for (const auto& [name, user] : d.kafka_users) {
          // Going through the admin API's own rendering keeps username, secret and ACLs the same
          // in both views of a user.
          auto detail = KafkaUserDetail(d, name);
          if (!detail) continue;
          Json object = {{"apiVersion", kGroupVersion},
                         {"kind", "KafkaUser"},
                         {"metadata", metadata(name, ns)}};
          // The label names the instance the user belongs to, which the user's own fields do not
          // say.
          object["metadata"]["labels"] = {{std::string(kube::kClusterLabelKey), options_.instance}};
          // The authentication is an object with a type here, while the admin API writes it as a
          // plain string.
          object["spec"] = {{"authentication", {{"type", user.authentication}}},
                            {"authorization", (*detail)["authorization"]}};
          object["status"] = {{"username", (*detail)["username"]},
                              {"secret", (*detail)["secret"]},
                              {"conditions", {{{"type", "Ready"}, {"status", "True"}}}}};
          users.push_back(std::move(object));
        }
        return users;
      });
    }
  }
  std::string qualified = plural + "." + kGroup;
  if (path.size() - at == 1)
    return Answer(200, ListOf(kGroupVersion, type->kind, std::move(items)));
  // A namespaced object is read by name within its namespace only.
  if (wanted_ns.empty()) return NoSuchPath();
  // Searches the items already built for the list, so reading one object costs as much as listing
  // them all. In a foreign namespace the items are empty and the answer is 404.
  for (const Json& item : items)
    if (item["metadata"]["name"] == path[at + 1]) return Answer(200, item);
  return NotFound(qualified, path[at + 1]);
}

// `token` must equal the one in KubeApiOptions, or each request made with this file gets 401.
// Unlike Answer, the quoting uses the strict default of dump(), so text that is not valid UTF-8
// throws.
std::string KubeconfigText(const std::string& server, const std::string& token,
                           const std::string& namespace_name, const std::string& ca_pem) {
  // JSON strings are YAML flow scalars: every value is written quoted and escaped.
  auto quoted = [](const std::string& text) { return nlohmann::json(text).dump(); };
  std::string cluster = "    server: " + quoted(server) + "\n";
  // This field takes the PEM text encoded once more in Base64, which puts the CA inside the file
  // instead of pointing to a path.
  cluster += "    certificate-authority-data: " + quoted(Base64Encode(ca_pem)) + "\n";
  // The entries refer to each other by name: the context joins cluster "vn-sim" with user
  // "vn-sim-user", and current-context picks that context. A rename must reach every use, and the
  // indentation is part of the YAML structure, including that of the lines in `cluster`.
  return "apiVersion: v1\n"
         "kind: Config\n"
         "clusters:\n"
         "- name: vn-sim\n"
         "  cluster:\n" +
         cluster +
         "users:\n"
         "- name: vn-sim-user\n"
         "  user:\n"
         "    token: " +
         quoted(token) +
         "\n"
         "contexts:\n"
         "- name: vn-sim\n"
         "  context:\n"
         "    cluster: vn-sim\n"
         "    user: vn-sim-user\n"
         "    namespace: " +
         quoted(namespace_name) +
         "\n"
         "current-context: vn-sim\n";
}

}  // namespace vn::sim
