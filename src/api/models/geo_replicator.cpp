/*
 * Writes the JSON request bodies for creating a geo-replicator and for changing its status or
 * topics; nothing here reads JSON back.
 */
#include "api/models/geo_replicator.h"

#include "api/models/json_members.h"

namespace vn::api {

void to_json(nlohmann::ordered_json& json, const GeoReplicatedTopic& topic) {
  json = {{"name", topic.name}};
}

void to_json(nlohmann::ordered_json& json, const GeoReplicatorAdd& add) {
  // Each topic becomes an object through the overload above, and an empty list still goes out as
  // `[]`.
  json = {{"topics", add.topics}};
  WriteUnlessEmpty(json, "georeplicated_topic_prefix", add.georeplicated_topic_prefix);
  WriteUnlessEmpty(json, "initial_consumer_offset", add.initial_consumer_offset);
}

void to_json(nlohmann::ordered_json& json, const GeoReplicatorStatus& status) {
  json = {{"status", status.status}};
}

void to_json(nlohmann::ordered_json& json, const GeoReplicatorTopicsUpdate& update) {
  json = {{"operation", update.operation}, {"topics", update.topics}};
}

}  // namespace vn::api
