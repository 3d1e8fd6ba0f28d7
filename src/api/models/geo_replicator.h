#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace vn::api {

/// One topic to replicate, as a create names it.
struct GeoReplicatedTopic {
  std::string name;

  bool operator==(const GeoReplicatedTopic&) const = default;
};

/// The body of a geo-replicator creation (prefix and initial offset omitted when empty).
struct GeoReplicatorAdd {
  std::vector<GeoReplicatedTopic> topics;
  std::string georeplicated_topic_prefix;
  std::string initial_consumer_offset;

  bool operator==(const GeoReplicatorAdd&) const = default;
};

/// The body of a status change: "PAUSED", "RUNNING" or "RESTART".
struct GeoReplicatorStatus {
  std::string status;

  bool operator==(const GeoReplicatorStatus&) const = default;
};

/// The body of a topic change of a geo-replicator: "ADD" or "REMOVE" and the topic names.
struct GeoReplicatorTopicsUpdate {
  std::string operation;
  std::vector<std::string> topics;

  bool operator==(const GeoReplicatorTopicsUpdate&) const = default;
};

void to_json(nlohmann::ordered_json& json, const GeoReplicatedTopic& topic);
void to_json(nlohmann::ordered_json& json, const GeoReplicatorAdd& add);
void to_json(nlohmann::ordered_json& json, const GeoReplicatorStatus& status);
void to_json(nlohmann::ordered_json& json, const GeoReplicatorTopicsUpdate& update);

}  // namespace vn::api
