/*
 * Simulates geo-replication between clusters: registering destinations, and creating, steering and
 * deleting the flow that copies topics to them. Destinations sit in `data.geo.destinations` under
 * an id derived from their address, and each owns its flows, which in turn hold a status per
 * connector. A request finds the destination first, then the flow by name, then checks its body,
 * and changes the cluster data only after the checks have passed. The functions take no lock, so
 * the caller must hold the cluster for writing wherever `data` is not const.
 */
#include "vn-sim/geo_api.h"

#include <algorithm>

#include "core/strings.h"
#include "vn-sim/body.h"
#include "vn-sim/random_secret.h"

namespace vn::sim {

namespace {

constexpr char kReplicationUser[] = "georeplication";
// The first suffix must remain that of the source connector: it decides which record shows topics
// and whose status stands for the whole flow.
constexpr std::string_view kSourceSuffix = kGeoConnectorSuffixes[0];

// The members of a connection description, in the order it is written.
constexpr std::array<std::string_view, 7> kConnectionMembers = {
    "api_address", "api_cert", "auth", "scram_sha_512_username", "scram_sha_512_password",
    "tls_cert",    "tls_key"};

std::unexpected<ApiError> DestinationNotFound(std::string_view id) {
  return Refuse(404, "Destination cluster '" + std::string(id) + "' not found.");
}

// The authority of an http or https address ("host:port"), or nothing for another address.
std::optional<std::string> HttpAuthority(std::string_view address) {
  size_t scheme_end = address.find("://");
  if (scheme_end == std::string_view::npos) return std::nullopt;
  std::string_view scheme = address.substr(0, scheme_end);
  if (!EqualFold(scheme, "http") && !EqualFold(scheme, "https")) return std::nullopt;
  std::string_view rest = address.substr(scheme_end + 3);
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  // The last '@' counts, so one inside the user part does not end up in the host.
  if (size_t at = authority.rfind('@'); at != std::string_view::npos) {
    authority.remove_prefix(at + 1);
  }
  if (authority.empty()) return std::nullopt;
  return std::string(authority);
}

// A destination is known by its address: the host and port, lower case, with every character
// that is not a letter, digit, dot or dash written as a dash.
std::string DestinationId(const std::string& authority) {
  std::string id = ToLower(authority);
  for (char& c : id) {
    bool keep = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
    if (!keep) c = '-';
  }
  return id;
}

ApiResult<void> OnlyMembers(const nlohmann::json& body,
                            std::initializer_list<std::string_view> allowed) {
  for (const auto& [key, value] : body.items()) {
    if (std::find(allowed.begin(), allowed.end(), key) == allowed.end())
      return Refuse(400, "Unknown member '" + key + "' in the request body.");
  }
  return {};
}

std::string BootstrapServers(const ClusterData& data) {
  std::vector<std::string> servers;
  for (const Broker& broker : data.brokers) {
    servers.push_back(broker.host + ":" + std::to_string(broker.port));
  }
  return Join(servers, ",");
}

Json TopicsOf(const GeoReplication& flow) {
  Json topics = Json::array();
  for (const std::string& topic : flow.topics) {
    // With the prefix "origin." the topic "orders" is shown as "origin.orders" on the destination.
    topics.push_back(
        {{"origin_topic_name", topic}, {"destination_topic_name", flow.prefix + topic}});
  }
  return topics;
}

// One connector (or, with an empty suffix, the whole flow) as the admin API shows it.
Json ReplicatorRecord(const ClusterData& data, const GeoReplication& flow,
                      std::string_view suffix) {
  // at() throws when a suffix has no status, so a flow needs an entry for each connector before it
  // is shown. The whole flow reports the source connector's status.
  std::string status = suffix.empty() ? flow.status.at(std::string(kSourceSuffix))
                                      : flow.status.at(std::string(suffix));
  Json record = {{"name", flow.name + std::string(suffix)},
                 {"status", status},
                 {"origin_bootstrap_servers", BootstrapServers(data)}};
  // The source connector copies the topics; checkpoints and heartbeats have none of their own.
  if ((suffix.empty() || suffix == kSourceSuffix) && !flow.topics.empty()) {
    record["topics"] = TopicsOf(flow);
  }
  return record;
}

// The pointer leads to the stored entry, so changes through it reach the cluster directly. It must
// not be used after that entry is erased.
ApiResult<DestinationCluster*> FindDestination(ClusterData& data, std::string_view id) {
  auto it = data.geo.destinations.find(std::string(id));
  if (it == data.geo.destinations.end()) return DestinationNotFound(id);
  return &it->second;
}

// A flow named by its own name or by one of its connectors' names; `suffix` tells which
// connector (empty: the whole flow).
struct FlowRef {
  // Adding to or erasing from the destination's `replications` can invalidate this iterator, so a
  // FlowRef is for use within one request only.
  std::vector<GeoReplication>::iterator flow;
  std::string suffix;
};

ApiResult<FlowRef> FindFlow(DestinationCluster& destination, std::string_view name) {
  for (auto flow = destination.replications.begin(); flow != destination.replications.end();
       ++flow) {
    // The flow's own name is compared before its connectors' names, and an empty suffix reports
    // that match.
    if (name == flow->name) return FlowRef{flow, ""};
    for (std::string_view suffix : kGeoConnectorSuffixes) {
      if (name == flow->name + std::string(suffix)) return FlowRef{flow, std::string(suffix)};
    }
  }
  return Refuse(404, "Geo-replicator '" + std::string(name) + "' not found on destination '" +
                         destination.id + "'.");
}

// The origin topics a request names: each one a non-empty name of an existing topic.
ApiResult<void> CheckOriginTopic(const ClusterData& data, const std::string& name) {
  if (name.empty()) return Refuse(400, "Topic names must not be empty.");
  auto it = data.topics.find(name);
  // An internal topic gets the same answer as one that does not exist.
  if (it == data.topics.end() || it->second.internal)
    return Refuse(404, "Topic '" + name + "' not found.");
  return {};
}

ApiResult<DestinationCluster> DestinationFromConnection(const nlohmann::json& body) {
  // Seven members are required, while skip_ssl_validation is optional and is read later by
  // AddDestination.
  std::vector<std::string_view> allowed(kConnectionMembers.begin(), kConnectionMembers.end());
  for (const auto& [key, value] : body.items()) {
    if (key != "skip_ssl_validation" &&
        std::find(allowed.begin(), allowed.end(), key) == allowed.end())
      return Refuse(400, "Unknown member '" + key + "' in the connection description.");
  }
  for (std::string_view member : kConnectionMembers) {
    auto value = StringMember(body, std::string(member), "the connection description");
    if (!value) return std::unexpected(value.error());
    // Only absence is refused. ConnectionDescription writes empty certificates and keys, and these
    // pass here, so its output can be posted unchanged.
    if (!*value)
      return Refuse(400, "The connection description has no '" + std::string(member) + "'.");
  }
  DestinationCluster destination;
  // Indexing a const JSON object needs an existing key, which the loop above has made sure of. Of
  // the description only the address is kept; the name stays empty and AddDestination fills it in.
  destination.api_address = body["api_address"].get<std::string>();
  return destination;
}

ApiResult<DestinationCluster> DestinationFromRestApi(const nlohmann::json& body) {
  if (auto members = OnlyMembers(body, {"name", "api_address", "api_key", "skip_ssl_validation"});
      !members)
    return std::unexpected(members.error());
  auto name = StringMember(body, "name");
  if (!name) return std::unexpected(name.error());
  auto address = StringMember(body, "api_address");
  if (!address) return std::unexpected(address.error());
  auto key = StringMember(body, "api_key");
  if (!key) return std::unexpected(key.error());
  // The key must be present and not empty, but it is not stored with the destination.
  if (!*key || (*key)->empty()) return Refuse(400, "The API key of the destination is required.");
  DestinationCluster destination;
  destination.name = name->value_or("");
  // A missing address becomes an empty text here and is refused by AddDestination, because
  // HttpAuthority finds no scheme in it.
  destination.api_address = address->value_or("");
  return destination;
}

}  // namespace

Json ConnectionDescription(ClusterData& data, const std::string& base_url) {
  std::string& password = data.geo.replication_password;
  // The password is made on the first call and then kept, so later descriptions repeat it. This
  // write is why `data` is not const and why ClusterState::Read cannot serve this call.
  if (password.empty()) password = RandomSecret(24);
  return Json{{"api_address", base_url},
              {"api_cert", ""},
              {"auth", "scram-sha-512"},
              {"scram_sha_512_username", kReplicationUser},
              {"scram_sha_512_password", password},
              {"tls_cert", ""},
              {"tls_key", ""}};
}

Json ListDestinations(const ClusterData& data) {
  Json ids = Json::array();
  for (const auto& [id, destination] : data.geo.destinations) ids.push_back(id);
  return ids;
}

ApiResult<Json> DestinationDetail(const ClusterData& data, std::string_view id) {
  auto it = data.geo.destinations.find(std::string(id));
  if (it == data.geo.destinations.end()) return DestinationNotFound(id);
  const DestinationCluster& destination = it->second;
  Json detail = {
      {"name", destination.name}, {"id", destination.id}, {"api_address", destination.api_address}};
  if (destination.skip_ssl_validation) detail["skip_ssl_validation"] = true;
  Json replicators = Json::array();
  for (const GeoReplication& flow : destination.replications) {
    // One flow yields one record per connector, so the list is longer than the number of flows.
    for (std::string_view suffix : kGeoConnectorSuffixes) {
      replicators.push_back(ReplicatorRecord(data, flow, suffix));
    }
  }
  if (!replicators.empty()) detail["georeplicators"] = std::move(replicators);
  return detail;
}

ApiResult<Json> AddDestination(ClusterData& data, const nlohmann::json& body) {
  // The presence of api_key alone selects the form of the request. Without it the body is treated
  // as a connection description.
  auto destination =
      body.contains("api_key") ? DestinationFromRestApi(body) : DestinationFromConnection(body);
  if (!destination) return std::unexpected(destination.error());
  auto skip = BoolMember(body, "skip_ssl_validation");
  if (!skip) return std::unexpected(skip.error());
  std::optional<std::string> authority = HttpAuthority(destination->api_address);
  if (!authority)
    return Refuse(400, "The API address '" + destination->api_address +
                           "' is not an http or https address with a host.");
  destination->id = DestinationId(*authority);
  if (destination->name.empty()) destination->name = destination->id;
  destination->skip_ssl_validation = skip->value_or(false);
  if (data.geo.destinations.contains(destination->id))
    return Refuse(409, "Destination cluster '" + destination->id + "' is registered already.");
  // The answer is built before the destination is moved into the map, since its texts may be empty
  // afterwards.
  Json answer = {{"name", destination->name},
                 {"id", destination->id},
                 {"api_address", destination->api_address}};
  if (destination->skip_ssl_validation) answer["skip_ssl_validation"] = true;
  data.geo.destinations[destination->id] = std::move(*destination);
  return answer;
}

ApiResult<void> RemoveDestination(ClusterData& data, std::string_view id, bool force) {
  auto destination = FindDestination(data, id);
  if (!destination) return std::unexpected(destination.error());
  if (!(*destination)->replications.empty() && !force)
    return Refuse(409, "Destination cluster '" + std::string(id) +
                           "' still has geo-replicators: delete them first, or force the removal.");
  // Erasing the destination drops its flows as well, which is why `force` is needed while there
  // are any.
  data.geo.destinations.erase(std::string(id));
  return {};
}

ApiResult<Json> CreateReplicator(ClusterData& data, std::string_view id,
                                 const nlohmann::json& body) {
  auto destination = FindDestination(data, id);
  if (!destination) return std::unexpected(destination.error());
  // A destination holds at most one flow created here; more topics go through
  // UpdateReplicatorTopics.
  if (!(*destination)->replications.empty())
    return Refuse(409, "Destination cluster '" + std::string(id) + "' has a geo-replicator (" +
                           (*destination)->replications.front().name +
                           "); add topics to it instead.");
  if (auto members =
          OnlyMembers(body, {"topics", "georeplicated_topic_prefix", "initial_consumer_offset"});
      !members)
    return std::unexpected(members.error());
  auto topics = ArrayMember(body, "topics");
  if (!topics) return std::unexpected(topics.error());
  if (!*topics || (*topics)->empty()) return Refuse(400, "At least one topic is required.");
  auto prefix = StringMember(body, "georeplicated_topic_prefix");
  if (!prefix) return std::unexpected(prefix.error());
  auto offset = StringMember(body, "initial_consumer_offset");
  if (!offset) return std::unexpected(offset.error());
  // The offset is compared without regard to case and stored in lower case: "Latest" is kept as
  // "latest".
  std::string initial_offset = ToLower(offset->value_or("earliest"));
  if (initial_offset != "earliest" && initial_offset != "latest")
    return Refuse(400, "The initial consumer offset must be 'earliest' or 'latest'.");

  GeoReplication flow;
  flow.name = "georep-" + std::string(id);
  // An absent and an empty prefix both give "origin.". The optional is dereferenced only when it
  // holds a text that is not empty.
  flow.prefix = prefix->value_or("").empty() ? "origin." : **prefix;
  flow.initial_offset = initial_offset;
  // The flow is still a local value here, so a bad entry in the middle of the list leaves the
  // cluster unchanged.
  for (const nlohmann::json& entry : **topics) {
    if (!entry.is_object()) return Refuse(400, "Each entry of 'topics' must be an object.");
    auto name = StringMember(entry, "name", "a topic entry");
    if (!name) return std::unexpected(name.error());
    std::string topic = name->value_or("");
    if (auto known = CheckOriginTopic(data, topic); !known) return std::unexpected(known.error());
    // A topic named twice in the request is kept once, without an error.
    if (std::find(flow.topics.begin(), flow.topics.end(), topic) == flow.topics.end())
      flow.topics.push_back(topic);
  }
  // The statuses must be filled in before ReplicatorRecord is called, as it looks them up with
  // at(). That call in turn has to come before the flow is moved into the destination.
  for (std::string_view suffix : kGeoConnectorSuffixes)
    flow.status[std::string(suffix)] = "RUNNING";
  Json answer = ReplicatorRecord(data, flow, "");
  (*destination)->replications.push_back(std::move(flow));
  return answer;
}

ApiResult<void> SetReplicatorStatus(ClusterData& data, std::string_view id, std::string_view name,
                                    const nlohmann::json& body) {
  auto destination = FindDestination(data, id);
  if (!destination) return std::unexpected(destination.error());
  auto ref = FindFlow(**destination, name);
  if (!ref) return std::unexpected(ref.error());
  if (auto members = OnlyMembers(body, {"status"}); !members)
    return std::unexpected(members.error());
  auto status = StringMember(body, "status");
  if (!status) return std::unexpected(status.error());
  // A missing status becomes an empty text, which the next check refuses.
  std::string wanted = status->value_or("");
  if (wanted != "PAUSED" && wanted != "RUNNING" && wanted != "RESTART")
    return Refuse(400, "The status '" + wanted + "' is not one of PAUSED, RUNNING or RESTART.");
  // A restart brings a connector back in the state it was in.
  if (wanted == "RESTART") return {};
  // The flow's own name changes every connector, while a connector's name changes just that one.
  // Pausing only the source connector therefore also shows the whole flow as PAUSED.
  for (auto& [suffix, current] : ref->flow->status) {
    if (ref->suffix.empty() || ref->suffix == suffix) current = wanted;
  }
  return {};
}

ApiResult<void> UpdateReplicatorTopics(ClusterData& data, std::string_view id,
                                       std::string_view name, const nlohmann::json& body) {
  auto destination = FindDestination(data, id);
  if (!destination) return std::unexpected(destination.error());
  // A connector's name serves as well as the flow's: the suffix is not used, since the topic list
  // belongs to the whole flow.
  auto ref = FindFlow(**destination, name);
  if (!ref) return std::unexpected(ref.error());
  if (auto members = OnlyMembers(body, {"operation", "topics"}); !members)
    return std::unexpected(members.error());
  auto operation = StringMember(body, "operation");
  if (!operation) return std::unexpected(operation.error());
  std::string op = operation->value_or("");
  if (op != "ADD" && op != "REMOVE")
    return Refuse(400, "The operation '" + op + "' is not ADD or REMOVE.");
  auto topics = ArrayMember(body, "topics");
  if (!topics) return std::unexpected(topics.error());
  if (!*topics || (*topics)->empty()) return Refuse(400, "At least one topic is required.");

  GeoReplication& flow = *ref->flow;
  // The first pass only checks and the second applies, so one bad entry rejects the request
  // without changing any topic.
  std::vector<std::string> names;
  for (const nlohmann::json& entry : **topics) {
    if (!entry.is_string()) return Refuse(400, "Each entry of 'topics' must be a text.");
    std::string topic = entry.get<std::string>();
    // The test runs against the stored list, not against names accepted earlier in this request.
    // Adding ["a", "a"] therefore passes twice, and the second pass drops the repeat.
    bool copied = std::find(flow.topics.begin(), flow.topics.end(), topic) != flow.topics.end();
    if (op == "ADD") {
      if (auto known = CheckOriginTopic(data, topic); !known) return std::unexpected(known.error());
      if (copied)
        return Refuse(409, "Topic '" + topic + "' is replicated by '" + flow.name + "' already.");
    } else if (!copied) {
      return Refuse(404, "Topic '" + topic + "' is not replicated by '" + flow.name + "'.");
    }
    names.push_back(std::move(topic));
  }
  for (const std::string& topic : names) {
    if (op == "REMOVE") {
      // A repeated name finds nothing left to erase. The list may become empty; the flow then
      // stays, and its records carry no topics.
      std::erase(flow.topics, topic);
    } else if (std::find(flow.topics.begin(), flow.topics.end(), topic) == flow.topics.end()) {
      flow.topics.push_back(topic);
    }
  }
  return {};
}

// Naming any one connector deletes the whole flow with its topics and statuses, because only the
// iterator of the FlowRef is used. The destination itself stays registered and can be given a new
// flow.
ApiResult<void> DeleteReplicator(ClusterData& data, std::string_view id, std::string_view name) {
  auto destination = FindDestination(data, id);
  if (!destination) return std::unexpected(destination.error());
  auto ref = FindFlow(**destination, name);
  if (!ref) return std::unexpected(ref.error());
  (*destination)->replications.erase(ref->flow);
  return {};
}

}  // namespace vn::sim
