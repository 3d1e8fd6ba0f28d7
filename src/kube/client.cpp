/*
 * Reads objects from a Kubernetes API server with GET requests and returns them as untyped JSON.
 * List and Get build a path with ResourcePath; GetPath passes it to Send, which prepares
 * credentials, sends the request and turns answers outside 2xx into errors. PrepareCredentials has
 * to run before SendOnce, because it fills the authorization header and the transport that
 * SendOnce uses, and both are kept in the client between calls. Failures travel up as a KubeError
 * whose kind tells configuration, connection, server status and malformed answers apart.
 */
#include "kube/client.h"

#include <utility>

#include "core/base64.h"
#include "core/files.h"
#include "rest/request.h"
#include "rest/trace_transport.h"
#include "rest/url_query.h"

namespace vn::kube {
namespace {

// For failures that come without an HTTP status; code and reason keep their defaults.
KubeError MakeError(ErrorKind kind, std::string message) {
  KubeError error;
  error.kind = kind;
  error.message = std::move(message);
  return error;
}

// Texts for error answers that carry no Status message, in the words kubectl uses.
std::string StandardStatusText(int code, const std::string& body) {
  // For 500 the start of the body is quoted, at most 256 bytes of it, so a long error page does
  // not flood the message.
  switch (code) {
    case 400:
      return "the server rejected our request for an unknown reason";
    case 401:
      return "the server has asked for the client to provide credentials";
    case 403:
      return "the server does not allow access to the requested resource";
    case 404:
      return "the server could not find the requested resource";
    case 409:
      return "the server reported a conflict";
    case 429:
      return "the server has received too many requests and has asked us to try again later";
    case 500:
      return "an error on the server (\"" + body.substr(0, 256) +
             "\") has prevented the request from succeeding";
    case 503:
      return "the server is currently unable to handle the request";
    case 504:
      return "the server was unable to return a response in the time allotted, but may still be "
             "processing the request";
    default:
      return "the server responded with the status code " + std::to_string(code) +
             " but did not return more information";
  }
}

KubeError StatusError(const rest::Response& response) {
  KubeError error;
  error.kind = ErrorKind::kStatus;
  error.code = response.status_code;
  // The last argument turns exceptions off: a body that is not JSON yields a discarded value,
  // which is no object and so leads to the standard text.
  nlohmann::json body = nlohmann::json::parse(response.body, nullptr, false);
  // A "kind" of another type (say, a number) is no Status either.
  auto kind = body.is_object() ? body.find("kind") : body.end();
  if (kind != body.end() && kind->is_string() && *kind == "Status") {
    // Message and reason are taken independently, and only when they are strings; a Status without
    // a usable message still keeps its reason.
    if (auto it = body.find("message"); it != body.end() && it->is_string())
      error.message = it->get<std::string>();
    if (auto it = body.find("reason"); it != body.end() && it->is_string())
      error.reason = it->get<std::string>();
  }
  // Also covers a Status whose message is an empty string. A 404 with an HTML body, for instance,
  // ends as "the server could not find the requested resource".
  if (error.message.empty())
    error.message = StandardStatusText(response.status_code, response.body);
  return error;
}

// The tracing transport takes ownership of the one it wraps. Transports from `make_transport` do
// not pass through here, so the trace option does not affect them.
std::unique_ptr<rest::Transport> DefaultTransport(rest::TransportOptions options, bool trace) {
  std::unique_ptr<rest::Transport> transport =
      std::make_unique<rest::CurlTransport>(std::move(options));
  if (trace) transport = std::make_unique<rest::TraceLoggingTransport>(std::move(transport));
  return transport;
}

ExecClusterInfo ClusterInfo(const ClientConfig& config) {
  ExecClusterInfo info;
  info.server = config.server;
  info.tls_server_name = config.tls_server_name;
  info.insecure_skip_tls_verify = config.insecure_skip_tls_verify;
  info.ca_pem = config.ca_pem;
  // Inline certificates win over the file. A file that cannot be read leaves `ca_pem` empty and
  // raises no error at this point.
  if (info.ca_pem.empty() && !config.ca_file.empty()) {
    if (auto pem = ReadFile(config.ca_file)) info.ca_pem = *pem;
  }
  info.proxy_url = config.proxy_url;
  return info;
}

}  // namespace

Error KubeError::ToError() const { return Error(message, code, IsStatus() ? message : ""); }

Client::Client(ClientConfig config, KubeClientOptions options)
    : config_(std::move(config)), options_(std::move(options)) {
  if (config_.exec) {
    // Works on a copy because PrepareCredentials later reads the environment from `options_.exec`.
    // The members are used here, not the parameters, which have been moved from.
    ExecRunOptions run = options_.exec;
    // Cluster details supplied by the caller are kept; they are derived from the configuration
    // only when the plug-in asks for them and none were given.
    if (config_.exec->provide_cluster_info && !run.cluster) run.cluster = ClusterInfo(config_);
    exec_ = std::make_unique<ExecCredentialProvider>(*config_.exec, std::move(run), options_.clock);
  }
}

Client::~Client() = default;

// Sets the Authorization header and, when the client certificate changed (a credential plug-in
// may hand out a new one), makes a new transport.
std::optional<KubeError> Client::PrepareCredentials(bool refresh) {
  std::string cert_pem = config_.client_cert_pem;
  std::string key_pem = config_.client_key_pem;
  // Rebuilt from scratch on each call, so a token from an earlier plug-in answer cannot linger. A
  // bearer token takes precedence over user name and password.
  authorization_.clear();
  if (!config_.bearer_token.empty()) {
    authorization_ = "Bearer " + config_.bearer_token;
  } else if (!config_.username.empty() || !config_.password.empty()) {
    authorization_ = "Basic " + Base64Encode(config_.username + ":" + config_.password);
  }
  if (exec_) {
    // Refresh is requested by Send after a 401; otherwise Get supplies the credential.
    auto cred = refresh ? exec_->Refresh() : exec_->Get();
    if (!cred)
      return MakeError(ErrorKind::kConfiguration, "getting credentials: " + cred.error().message);
    // A plug-in token replaces whatever the configuration gave; without one, the configured
    // authorization stays in force.
    if (!cred->token.empty()) authorization_ = "Bearer " + cred->token;
    // Certificate and key are replaced together, since a key from the configuration would not
    // match the plug-in's certificate.
    if (!cred->client_cert_pem.empty()) {
      cert_pem = cred->client_cert_pem;
      key_pem = cred->client_key_pem;
    }
  }
  // A new token alone needs no new transport, because the header is set on each request. The check
  // on `transport_` makes the first call build one even when there is no certificate.
  if (transport_ && cert_pem == transport_cert_pem_) return std::nullopt;
  rest::TransportOptions tls;
  tls.ca_file = config_.ca_file;
  tls.ca_pem = config_.ca_pem;
  // The file names are passed on only when there is no PEM text, so a plug-in's certificate is not
  // mixed with configured files.
  tls.cert_file = cert_pem.empty() ? config_.client_cert_file : "";
  tls.key_file = key_pem.empty() ? config_.client_key_file : "";
  tls.cert_pem = cert_pem;
  tls.key_pem = key_pem;
  tls.insecure_skip_verify = config_.insecure_skip_tls_verify;
  tls.hint_instance_ca = false;  // the instance's authority is not the cluster's
  // Without a proxy-url the usual proxy variables decide, as for kubectl.
  if (!config_.proxy_url.empty()) tls.proxy = config_.proxy_url;
  tls.timeout_seconds = options_.timeout_seconds;
  tls.environment = options_.exec.env;
  transport_ = options_.make_transport ? options_.make_transport(std::move(tls))
                                       : DefaultTransport(std::move(tls), options_.trace);
  // Recorded only once the transport exists, as the comparison above takes it to describe the
  // current one.
  transport_cert_pem_ = cert_pem;
  return std::nullopt;
}

// Sends one request without judging its status: a 401 or 500 counts as an answer here and is left
// to Send. PrepareCredentials must have succeeded before, since `transport_` is used unchecked.
KubeResult<rest::Response> Client::SendOnce(const std::string& url) {
  rest::Request request = rest::GetRequest(url);
  request.Set("Accept", "application/json");
  if (!authorization_.empty()) request.Set("Authorization", authorization_);
  auto built = request.Build();
  if (!built) return std::unexpected(MakeError(ErrorKind::kConfiguration, built.error().message));
  auto answer = transport_->RoundTrip(*built);
  if (!answer) return std::unexpected(MakeError(ErrorKind::kConnection, answer.error().message));
  // The status arrived but reading the body failed. Treating this as a connection error keeps a
  // partial body from being parsed as JSON.
  if (answer->body_error)
    return std::unexpected(MakeError(ErrorKind::kConnection, answer->body_error->message));
  return std::move(*answer);
}

// Makes at most two attempts. Only a 401 with a credential plug-in leads to the second one;
// configured tokens and passwords would be the same again.
KubeResult<rest::Response> Client::Send(const std::string& path) {
  if (auto failed = PrepareCredentials(false)) return std::unexpected(*failed);
  // Server and path are joined as they stand, so the path has to bring its leading slash, as those
  // from ResourcePath do.
  std::string url = config_.server + path;
  auto answer = SendOnce(url);
  // The plug-in's credential may have been revoked before its stated expiry: ask it once more.
  if (answer && answer->status_code == 401 && exec_) {
    // The refreshed credential may carry another certificate, in which case this call also
    // replaces the transport before the second attempt.
    if (auto failed = PrepareCredentials(true)) return std::unexpected(*failed);
    answer = SendOnce(url);
  }
  if (!answer) return answer;
  // A second 401 ends here as a status error, and so does a redirect that the transport hands
  // back.
  if (answer->status_code < 200 || answer->status_code > 299)
    return std::unexpected(StatusError(*answer));
  return answer;
}

KubeResult<nlohmann::json> Client::GetPath(const std::string& path) {
  auto answer = Send(path);
  if (!answer) return std::unexpected(answer.error());
  nlohmann::json body = nlohmann::json::parse(answer->body, nullptr, false);
  // A success status does not prove that the API server answered: an HTML page sent with status
  // 200 is refused here as an invalid answer.
  if (body.is_discarded() || !body.is_object())
    return std::unexpected(MakeError(
        ErrorKind::kInvalidAnswer, "the answer to GET " + path + " is not a JSON object (status " +
                                       std::to_string(answer->status_code) + ")"));
  return body;
}

// An empty namespace leaves that part out of the path, which lists across all namespaces or
// addresses a cluster-wide type. The request sets no limit, so the items are expected in a single
// answer.
KubeResult<std::vector<nlohmann::json>> Client::List(const GroupVersionResource& type,
                                                     std::string_view namespace_name) {
  std::string path = ResourcePath(type, namespace_name);
  auto body = GetPath(path);
  if (!body) return std::unexpected(body.error());
  auto items = body->find("items");
  // Missing or null items mean an empty list, not an error; any other value that is not an array
  // is refused below.
  if (items == body->end() || items->is_null()) return std::vector<nlohmann::json>();
  if (!items->is_array())
    return std::unexpected(
        MakeError(ErrorKind::kInvalidAnswer, "the list answered for " + path + " has no items"));
  return items->get<std::vector<nlohmann::json>>();
}

KubeResult<nlohmann::json> Client::Get(const GroupVersionResource& type,
                                       std::string_view namespace_name, std::string_view name) {
  // With an empty name ResourcePath would leave out the last segment, and the request would fetch
  // the whole list instead of one object.
  if (name.empty())
    return std::unexpected(MakeError(ErrorKind::kConfiguration, "resource name may not be empty"));
  return GetPath(ResourcePath(type, namespace_name, name));
}

KubeResult<std::vector<std::string>> Client::ListNamespaces() {
  auto items = List({"", "v1", "namespaces"}, "");
  if (!items) return std::unexpected(items.error());
  std::vector<std::string> names;
  for (const nlohmann::json& item : *items) {
    const nlohmann::json* name = nullptr;
    // Each level is checked before it is indexed, because indexing a const JSON object with an
    // absent key is undefined behaviour. Items without a string name are skipped, so the result
    // can be shorter than the list.
    if (item.is_object() && item.contains("metadata") && item["metadata"].is_object() &&
        item["metadata"].contains("name"))
      name = &item["metadata"]["name"];
    if (name != nullptr && name->is_string()) names.push_back(name->get<std::string>());
  }
  return names;
}

// The core group has an empty name and lives under /api, the others under /apis. Pod "web" in
// "default" gives /api/v1/namespaces/default/pods/web; deployments of group "apps" without a
// namespace give /apis/apps/v1/deployments. Segments are escaped one by one, before the separating
// slashes are added.
std::string ResourcePath(const GroupVersionResource& type, std::string_view namespace_name,
                         std::string_view name) {
  std::string path = type.group.empty() ? "/api/" + rest::PathEscape(type.version)
                                        : "/apis/" + rest::PathEscape(type.group) + "/" +
                                              rest::PathEscape(type.version);
  if (!namespace_name.empty()) path += "/namespaces/" + rest::PathEscape(namespace_name);
  path += "/" + rest::PathEscape(type.resource);
  if (!name.empty()) path += "/" + rest::PathEscape(name);
  return path;
}

Result<std::shared_ptr<Client>> NewClientFromEnvironment(const Environment& env,
                                                         KubeClientOptions options) {
  auto config = LoadClientConfig(env);
  if (!config) return Fail(config.error());
  // The client then holds a pointer to `env`, which must outlive it. An environment already set in
  // the options is kept.
  if (options.exec.env == nullptr) options.exec.env = &env;
  return std::make_shared<Client>(std::move(*config), std::move(options));
}

// Loads the configuration anew on each call and returns a separate client; nothing is cached.
Result<std::shared_ptr<Client>> GetKubeClientSet(const Environment& env,
                                                 KubeClientOptions options) {
  return NewClientFromEnvironment(env, std::move(options));
}

// Builds the same kind of client as GetKubeClientSet, by the same route.
Result<std::shared_ptr<Client>> GetUnstructuredClient(const Environment& env,
                                                      KubeClientOptions options) {
  return NewClientFromEnvironment(env, std::move(options));
}

}  // namespace vn::kube
