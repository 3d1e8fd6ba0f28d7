/*
 * Maps a request to a handler working on the shared cluster state and turns the result into
 * status, body and headers. The constructor fills an ordered route table; Handle wraps Dispatch,
 * which decodes the path, checks credentials, hands registry paths to the schema registry and
 * matches the rest against the table. Handlers reach the cluster through state_.Read or
 * state_.Write, after parsing their input, and errors become JSON messages. Kubernetes requests
 * and archive imports have entry points of their own, which do not run through Dispatch.
 */
#include "vn-sim/router.h"

#include <exception>

#include "core/base64.h"
#include "core/strings.h"
#include "vn-sim/acls_api.h"
#include "vn-sim/body.h"
#include "vn-sim/certificates.h"
#include "vn-sim/cluster_api.h"
#include "vn-sim/connectors_api.h"
#include "vn-sim/groups_api.h"
#include "vn-sim/kafka_users_api.h"
#include "vn-sim/topics_api.h"

namespace vn::sim {

namespace {

using Args = std::vector<std::string>;

// Names from the path may hold bytes that are not UTF-8; they are written as U+FFFD rather
// than failing the answer.
std::string Dump(const Json& body) {
  // The indent of -1 writes compact JSON on one line. The library's default error handler would
  // throw on invalid UTF-8, and the request would end as a 500.
  return body.dump(-1, ' ', false, Json::error_handler_t::replace);
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Gives nullopt for a truncated or non-hexadecimal escape, which the callers turn into a 400. A
// "+" stays a plus sign. "%2F" becomes 2 * 16 + 15 = 47, the character "/".
std::optional<std::string> PercentDecode(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Two characters must follow the "%": in "a%2" the sign is at index 1 and 1 + 2 reaches the
    // size 3, so the text is refused before anything is read past its end.
    if (i + 2 >= text.size()) return std::nullopt;
    int high = HexValue(text[i + 1]), low = HexValue(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    // Skips the two digits; the loop's own increment skips the "%".
    i += 2;
  }
  return out;
}

// The admin API and UI paths carry the caller's credentials; liveness, status and the CLI
// configuration answer anyone, since a client calls them before it has logged in.
bool NeedsCredentials(const Args& segments) {
  if (segments.empty()) return false;
  // Expects decoded segments, the same form the routes are compared with, so "%61dmin" and "admin"
  // are treated alike in both places. A new top-level prefix that needs a login has to be added to
  // this list.
  const std::string& first = segments.front();
  return first == "admin" || first == "ui" || first == "georeplication" || first == "strimzi" ||
         first == "registry";
}

// The decoded segments of a path ("/a/b%2Fc" -> a, b/c); none when an escape is broken.
std::optional<Args> DecodePath(std::string_view path) {
  Args segments;
  if (path.starts_with('/')) path.remove_prefix(1);
  // Splitting has to come before decoding. The other way round, an escaped slash in a name would
  // add a segment and the path would no longer fit the length of its route's pattern.
  for (const std::string& raw : Split(path, "/")) {
    std::optional<std::string> decoded = PercentDecode(raw);
    if (!decoded) return std::nullopt;
    segments.push_back(std::move(*decoded));
  }
  return segments;
}

// An absent parameter counts as false, and so does any text other than "true" in whatever case,
// such as "1" or "yes".
bool IsTrue(const std::optional<std::string>& value) { return value && EqualFold(*value, "true"); }

}  // namespace

// Keeps an absent key (nullopt) apart from one with an empty value. The filter handlers merge the
// two with value_or(""), while ParsePageRequest receives the difference.
std::optional<std::string> SimRequest::Param(const std::string& key) const {
  auto it = params.find(key);
  if (it == params.end()) return std::nullopt;
  return it->second;
}

SimAnswer MessageAnswer(int status, const std::string& message) {
  Json body = Json::object();
  body["message"] = message;
  return {status, Dump(body), {}};
}

SimAnswer JsonAnswer(int status, const Json& body) { return {status, Dump(body), {}}; }

SimAnswer ErrorAnswer(const ApiError& error) { return MessageAnswer(error.status, error.message); }

// For operations that return nothing: success sends the status chosen by the route with an empty
// body, and failure sends the error's own status with a JSON message.
SimAnswer FromStatus(const ApiResult<void>& result, int status) {
  if (!result) return ErrorAnswer(result.error());
  return {status, "", {}};
}

// kube_ is built from options_.kube, since the parameter has been moved from by then; options_
// must therefore be declared before kube_ in the class. The route handlers capture `this`, so the
// router has to stay at its address while they are in use.
Router::Router(ClusterState& state, RouterOptions options)
    : state_(state), options_(std::move(options)), kube_(state, options_.kube) {
  // A checker supplied in the options takes precedence. With neither a checker nor an issuer the
  // pointer stays empty, and Refusal then accepts just the configured credentials.
  if (!options_.oidc_issuer.empty() && !options_.token_checker)
    options_.token_checker = std::make_shared<OidcTokenChecker>(options_.oidc_issuer);
  SeedSchemas(*registry_);
  auto status = [](const SimRequest&, const Args&) {
    return JsonAnswer(200, Json{{"status", "OK"}});
  };
  Add("GET", "liveness", status);
  Add("GET", "status", status);
  // Where device-login users sign in: the provider beside the simulator (none: SCRAM only).
  Add("GET", "cliConfig", [this](const SimRequest&, const Args&) {
    if (options_.oidc_issuer.empty())
      return JsonAnswer(200, Json{{"base_url", ""}, {"client_id", ""}});
    return JsonAnswer(
        200, Json{{"base_url", options_.oidc_issuer}, {"client_id", options_.oidc_client_id}});
  });
  // The handler has nothing to check: "ui" is a prefix that needs credentials, so Dispatch has
  // already refused a bad login, and reaching this point is the positive answer.
  Add("GET", "ui/authenticateKafkaUser", [](const SimRequest&, const Args&) {
    return SimAnswer{200, "", {}};
  });

  Add("GET", "admin/cluster", [this](const SimRequest&, const Args&) {
    return JsonAnswer(200, state_.Read([](const ClusterData& d) { return ClusterDetail(d); }));
  });
  Add("GET", "admin/brokers/{}", [this](const SimRequest&, const Args& args) {
    return FromResult(state_.Read([&](const ClusterData& d) { return BrokerDetail(d, args[0]); }));
  });
  Add("GET", "admin/brokers/{}/configs", [this](const SimRequest& req, const Args& args) {
    // Parsed before state_.Read, so an invalid expression is answered without involving the
    // cluster state.
    auto filter = NameFilter::Parse(req.Param("config_filter").value_or(""));
    if (!filter) return ErrorAnswer(filter.error());
    bool verbose = IsTrue(req.Param("verbose"));
    return FromResult(state_.Read(
        [&](const ClusterData& d) { return BrokerConfigs(d, args[0], *filter, verbose); }));
  });

  Add("POST", "admin/topics", [this](const SimRequest& req, const Args&) {
    auto body = ParseObjectBody(req.body);
    if (!body) return ErrorAnswer(body.error());
    return FromStatus(state_.Write([&](ClusterData& d) { return CreateTopic(d, *body); }), 201);
  });
  Add("GET", "ui/topics", [this](const SimRequest& req, const Args&) {
    auto filter = NameFilter::Parse(req.Param("topic_filter").value_or(""));
    if (!filter) return ErrorAnswer(filter.error());
    auto paging =
        ParsePageRequest(req.Param("page"), req.Param("per_page"), options_.default_per_page);
    if (!paging) return ErrorAnswer(paging.error());
    bool internal = IsTrue(req.Param("include_internal"));
    // The Page carries the entries of the requested page plus the total over all pages, both taken
    // in one Read so that they agree with each other; ListAnswer needs the total for the links.
    Page page = state_.Read(
        [&](const ClusterData& d) { return ListTopics(d, *filter, internal, *paging); });
    return ListAnswer(req, page, *paging);
  });
  Add("GET", "ui/topics/{}", [this](const SimRequest&, const Args& args) {
    return FromResult(state_.Read([&](const ClusterData& d) { return TopicDetail(d, args[0]); }));
  });
  Add("PATCH", "admin/topics/{}", [this](const SimRequest& req, const Args& args) {
    auto body = ParseObjectBody(req.body);
    if (!body) return ErrorAnswer(body.error());
    return FromStatus(state_.Write([&](ClusterData& d) { return UpdateTopic(d, args[0], *body); }),
                      200);
  });
  Add("DELETE", "admin/topics/{}", [this](const SimRequest&, const Args& args) {
    return FromStatus(state_.Write([&](ClusterData& d) { return DeleteTopic(d, args[0]); }), 204);
  });
  // The operator moves replicas in the background: the change is accepted, not finished.
  Add("PATCH", "admin/topics/{}/replicas", [this](const SimRequest& req, const Args& args) {
    auto body = ParseObjectBody(req.body);
    if (!body) return ErrorAnswer(body.error());
    return FromStatus(
        state_.Write([&](ClusterData& d) { return SetTopicReplicas(d, args[0], *body); }), 202);
  });
  Add("DELETE", "admin/topics/{}/records", [this](const SimRequest& req, const Args& args) {
    auto body = ParseObjectBody(req.body);
    if (!body) return ErrorAnswer(body.error());
    return FromStatus(
        state_.Write([&](ClusterData& d) { return DeleteRecords(d, args[0], *body); }), 204);
  });

  Add("GET", "admin/consumergroups", [this](const SimRequest& req, const Args&) {
    auto filter = NameFilter::Parse(req.Param("group_filter").value_or(""));
    if (!filter) return ErrorAnswer(filter.error());
    auto paging =
        ParsePageRequest(req.Param("page"), req.Param("per_page"), options_.default_per_page);
    if (!paging) return ErrorAnswer(paging.error());
    Page page = state_.Read([&](const ClusterData& d) { return ListGroups(d, *filter, *paging); });
    return ListAnswer(req, page, *paging);
  });
  Add("GET", "admin/consumergroups/{}", [this](const SimRequest&, const Args& args) {
    return FromResult(state_.Read([&](const ClusterData& d) { return GroupDetail(d, args[0]); }));
  });
  Add("PATCH", "admin/consumergroups/{}", [this](const SimRequest& req, const Args& args) {
    auto body = ParseObjectBody(req.body);
    if (!body) return ErrorAnswer(body.error());
    // Unlike the topic changes, which answer with an empty body, this one returns the outcome of
    // the reset to the caller.
    return FromResult(
        state_.Write([&](ClusterData& d) { return ResetGroupOffsets(d, args[0], *body); }));
  });
  Add("DELETE", "admin/consumergroups/{}", [this](const SimRequest&, const Args& args) {
    return FromStatus(state_.Write([&](ClusterData& d) { return DeleteGroup(d, args[0]); }), 204);
  });

  Add("GET", "admin/acls", [this](const SimRequest& req, const Args&) {
    // Absent parameters become empty strings here; it is NormalizeAclQuery that validates the
    // fields.
    AclQuery query;
    query.resource_type = req.Param("resource_type").value_or("");
    query.resource_name = req.Param("resource_name").value_or("");
    query.pattern_type = req.Param("resource_pattern_type").value_or("");
    query.principal = req.Param("principal").value_or("");
    query.host = req.Param("host").value_or("");
    query.operation = req.Param("operation").value_or("");
    query.permission_type = req.Param("permission_type").value_or("");
    // ListAcls must get the normalized query, not the raw one. This check precedes paging, so a
    // request with both a bad field and a bad page reports the field.
    auto normalized = NormalizeAclQuery(std::move(query));
    if (!normalized) return ErrorAnswer(normalized.error());
    auto paging =
        ParsePageRequest(req.Param("page"), req.Param("per_page"), options_.default_per_page);
    if (!paging) return ErrorAnswer(paging.error());
    Page page =
        state_.Read([&](const ClusterData& d) { return ListAcls(d, *normalized, *paging); });
    return ListAnswer(req, page, *paging);
  });

  AddKafkaUserRoutes();
  AddGeoReplicationRoutes();

  // The CA in the form the Accept header asks for: PEM, or the truststore of the instance's kind
  // (PKCS#12 for an operator-based one, JKS otherwise) with its password.
  {
    // One flag selects both the path and the truststore format, so the two cannot disagree. Only
    // the chosen path is registered; the other finds no route.
    bool operator_based = !options_.pre_operator;
    Add("GET", operator_based ? "admin/certificates" : "files/ca-certificates",
        [operator_based](const SimRequest& req, const Args&) {
          const CaBundle& ca = SimCa();
          auto header = req.headers.find("accept");
          std::string accept = header == req.headers.end() ? "" : header->second;
          if (accept.find("text/plain") != std::string::npos) {
            return SimAnswer{200, ca.pem, {}, "text/plain"};
          }
          if (accept.find("application/octet-stream") == std::string::npos) {
            return MessageAnswer(406, "Accept text/plain or application/octet-stream.");
          }
          // The body is the binary store alone; its password travels beside it in a header, Base64
          // encoded, and the client has to decode it before opening the store.
          return SimAnswer{200,
                           operator_based ? ca.p12 : ca.jks,
                           {{"Truststore-Password", Base64Encode(ca.password)}},
                           "application/octet-stream"};
        });
  }

  for (bool sink : {true, false}) {
    // `sink` is captured by value because the handler outlives the loop iteration. It fixes at
    // registration which kind of configuration the path produces.
    Add("POST", sink ? "admin/connectors/vexasink" : "admin/connectors/vexasource",
        [sink](const SimRequest& req, const Args&) {
          auto body = ParseObjectBody(req.body);
          if (!body) return ErrorAnswer(body.error());
          return FromResult(VexaConnectorConfig(*body, sink));
        });
  }
}

void Router::AddKafkaUserRoutes() {
  Add("GET", "strimzi/kafkauser", [this](const SimRequest&, const Args&) {
    return JsonAnswer(200, state_.Read([](const ClusterData& d) { return ListKafkaUsers(d); }));
  });
  Add("GET", "strimzi/kafkauser/{}", [this](const SimRequest&, const Args& args) {
    return FromResult(
        state_.Read([&](const ClusterData& d) { return KafkaUserDetail(d, args[0]); }));
  });
  // Creation has a path of its own under "ui". It has three segments like "strimzi/kafkauser/{}"
  // but differs in the second, so the two patterns cannot both match one request.
  Add("POST", "strimzi/ui/kafkauser", [this](const SimRequest& req, const Args&) {
    auto body = ParseObjectBody(req.body);
    if (!body) return ErrorAnswer(body.error());
    return FromResult(state_.Write([&](ClusterData& d) { return CreateKafkaUser(d, *body); }), 201);
  });
  Add("PATCH", "strimzi/kafkauser/{}", [this](const SimRequest& req, const Args& args) {
    auto body = ParseObjectBody(req.body);
    if (!body) return ErrorAnswer(body.error());
    return FromResult(
        state_.Write([&](ClusterData& d) { return ModifyKafkaUser(d, args[0], *body); }));
  });
  Add("DELETE", "strimzi/kafkauser/{}", [this](const SimRequest&, const Args& args) {
    return FromStatus(state_.Write([&](ClusterData& d) { return DeleteKafkaUser(d, args[0]); }),
                      204);
  });
}

// Patterns are written without a leading slash because DecodePath strips it from the request. Each
// "{}" stands for one whole segment, and the matched texts reach the handler in order, so a
// handler may read args[0] only if its pattern has a placeholder.
void Router::Add(std::string method, const std::string& pattern, Handler handler) {
  routes_.push_back({std::move(method), Split(pattern, "/"), std::move(handler)});
}

// The body is the bare array of entries, so the total shows up only through the page links. The
// links reuse request.path as received, still percent-encoded, which keeps names with escaped
// characters intact.
SimAnswer Router::ListAnswer(const SimRequest& request, const Page& page,
                             const PageRequest& paging) const {
  SimAnswer answer = JsonAnswer(200, page.items);
  answer.headers.emplace_back(
      "Link", LinkHeader(request.base_url + request.path, request.params, paging, page.total));
  return answer;
}

// The boundary for exceptions: whatever a handler throws becomes a 500 answer and does not reach
// the caller.
SimAnswer Router::Handle(const SimRequest& request) const {
  try {
    return Dispatch(request);
  } catch (const std::exception& e) {
    return MessageAnswer(500, std::string("Internal error: ") + e.what());
  } catch (...) {
    return MessageAnswer(500, "Internal error.");
  }
}

// Returns nullopt when the request may proceed, otherwise the complete answer to send. The
// configured credentials are compared first, so a request that carries them never depends on the
// provider being reachable.
std::optional<SimAnswer> Router::Refusal(const SimRequest& request) const {
  auto unauthorized = [](const std::string& message) {
    SimAnswer answer = MessageAnswer(401, message);
    answer.headers.emplace_back("WWW-Authenticate", "Basic realm=\"admin\"");
    return answer;
  };
  AuthOutcome outcome = CheckAuthorization(request.authorization, options_.credentials);
  if (outcome == AuthOutcome::kAccepted) return std::nullopt;
  if (outcome == AuthOutcome::kMissing) return unauthorized("Authentication is required.");
  // A bearer token other than the password: ask the provider that would have issued it.
  std::string_view value = TrimSpace(request.authorization);
  // "bearer " has 7 characters, so a size above 7 guarantees something after the scheme. The value
  // is trimmed already, so a header with the bare scheme is too short and falls through to the
  // last return.
  if (options_.token_checker && value.size() > 7 && EqualFold(value.substr(0, 7), "bearer ")) {
    switch (options_.token_checker->Check(TrimSpace(value.substr(7)))) {
      case TokenVerdict::kValid:
        return std::nullopt;
      case TokenVerdict::kInvalid:
        return unauthorized("The access token is not valid; log in again.");
      // No login challenge here: the provider accepted the token, and it is the role that is
      // absent.
      case TokenVerdict::kNotAdmin:
        return MessageAnswer(403, "The user of this access token has no admin role.");
      // An outage is reported as 503, not 401, so that a client does not take a possibly good
      // token for a rejected one.
      case TokenVerdict::kUnavailable:
        return MessageAnswer(503,
                             "The OpenID provider did not answer; the token cannot be checked.");
    }
  }
  return unauthorized("The user name or password is not valid.");
}

// Tests method and path only, not credentials. A badly encoded path gives false; Handle answers
// such a path with 400.
bool Router::IsImport(const SimRequest& request) const {
  if (request.method != "POST") return false;
  auto segments = DecodePath(request.path);
  return segments && segments->size() > 1 && segments->front() == "registry" &&
         SchemaRegistry::IsImport(Args(segments->begin() + 1, segments->end()));
}

SimAnswer Router::ImportArchive(int fd) const {
  // This call does not pass through Handle, so it needs its own conversion of exceptions into a
  // 500.
  try {
    return registry_->ImportFile(fd);
  } catch (const std::exception& e) {
    return MessageAnswer(500, std::string("Internal error: ") + e.what());
  }
}

SimAnswer Router::HandleKube(const SimRequest& request) const {
  try {
    // Kubernetes paths are decoded by the same rules as the admin paths but are matched by kube_,
    // not by the route table.
    auto segments = DecodePath(request.path);
    if (!segments)
      return MessageAnswer(400, "The path '" + request.path + "' is not well encoded.");
    return kube_.Handle(request, *segments);
  } catch (const std::exception& e) {
    return MessageAnswer(500, std::string("Internal error: ") + e.what());
  }
}

SimAnswer Router::Dispatch(const SimRequest& request) const {
  // DecodePath accepts a path with or without the leading slash, so without this test
  // "admin/cluster" would be served like "/admin/cluster".
  if (request.path.empty() || request.path.front() != '/')
    return MessageAnswer(400, "The path must start with '/'.");
  auto decoded = DecodePath(request.path);
  if (!decoded) return MessageAnswer(400, "The path '" + request.path + "' is not well encoded.");
  const Args& segments = *decoded;

  // Comes before any route lookup, so a caller without valid credentials gets the same refusal for
  // existing and unknown paths under a protected prefix.
  if (NeedsCredentials(segments)) {
    if (auto refusal = Refusal(request)) return *refusal;
  }

  // The registry does its own matching: it receives the segments after the prefix and the request
  // unchanged, with HEAD not yet mapped to GET.
  if (!segments.empty() && segments.front() == "registry") {
    return registry_->Handle(request, Args(segments.begin() + 1, segments.end()));
  }
  // HEAD runs the GET handler, which builds the full answer including its body.
  std::string method = request.method == "HEAD" ? "GET" : request.method;
  // Collects the methods of routes whose path fits but whose method does not. Whether it is empty
  // after the loop decides between 404 and 405.
  std::vector<std::string> allowed;
  for (const Route& route : routes_) {
    if (route.pattern.size() != segments.size()) continue;
    Args args;
    bool match = true;
    for (size_t i = 0; i < segments.size() && match; ++i) {
      if (route.pattern[i] == "{}") {
        // An empty segment does not fill a placeholder, so handlers never receive an empty name.
        match = !segments[i].empty();
        args.push_back(segments[i]);
      } else {
        match = route.pattern[i] == segments[i];
      }
    }
    if (!match) continue;
    // The first fitting route in registration order wins; two routes with the same method and
    // pattern would leave the later one unreachable.
    if (route.method == method) return route.handler(request, args);
    allowed.push_back(route.method);
  }
  if (allowed.empty()) return MessageAnswer(404, "Not found: " + request.path);
  SimAnswer answer =
      MessageAnswer(405, "Method " + request.method + " is not allowed on " + request.path + ".");
  // For example, POST to /admin/topics/x fits the patterns of the PATCH and DELETE routes, so the
  // answer is 405 with "Allow: PATCH, DELETE".
  answer.headers.emplace_back("Allow", Join(allowed, ", "));
  return answer;
}

}  // namespace vn::sim
