/*
 * Writes the JSON bodies that change a topic's partitions, replicas or configuration, or delete
 * its records. Top-level bodies leave out what is unset, while the nested partition entries write
 * all their numbers, because there 0 is a real id.
 */
#include "api/models/topic_update.h"

#include "api/models/json_members.h"

namespace vn::api {

void to_json(nlohmann::ordered_json& json, const ConfigUpdateDetail& config) {
  json = {{"name", config.name}};
  WriteUnlessEmpty(json, "value", config.value);
  WriteUnlessEmpty(json, "reset_to_default", config.reset_to_default);
}

void to_json(nlohmann::ordered_json& json, const ReplicaBrokers& brokers) {
  // Broker 0 can be a leader, so it is not treated as unset.
  json = {{"leader", brokers.leader}, {"replicas", brokers.replicas}};
}

void to_json(nlohmann::ordered_json& json, const ReplicaAssignment& assignment) {
  json = {{"id", assignment.id}, {"brokers", assignment.brokers}};
}

void to_json(nlohmann::ordered_json& json, const TopicUpdate& update) {
  // An update with nothing set gives `{}`, not null.
  json = nlohmann::ordered_json::object();
  WriteUnlessEmpty(json, "new_total_partition_count", update.new_total_partition_count);
  WriteUnlessEmpty(json, "replica_assignments", update.replica_assignments);
  WriteUnlessEmpty(json, "configs", update.configs);
}

void to_json(nlohmann::ordered_json& json, const TopicReplicaUpdate& update) {
  json = nlohmann::ordered_json::object();
  WriteUnlessEmpty(json, "new_total_replicas", update.new_total_replicas);
}

void to_json(nlohmann::ordered_json& json, const DeleteRecord& record) {
  // Partition 0 must stay visible, or the entry would not say which partition it means.
  json = {{"partition", record.partition}, {"before_offset", record.before_offset}};
}

void to_json(nlohmann::ordered_json& json, const TopicDeleteRecords& records) {
  json = nlohmann::ordered_json::object();
  WriteUnlessEmpty(json, "records_to_delete", records.records_to_delete);
}

}  // namespace vn::api
