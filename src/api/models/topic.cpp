/*
 * Converts topic list entries and full topic descriptions between JSON and records. An entry nests
 * its status, and a description nests its partitions and configuration, each handled by its own
 * overload. The writers differ on empty values: list entries and partitions keep their zeros,
 * while a description drops them because it also serves as a creation body.
 */
#include "api/models/topic.h"

#include "api/models/json_members.h"

namespace vn::api {

void from_json(const nlohmann::json& json, TopicStatus& status) {
  ReadMember(json, "state", status.state);
  ReadMember(json, "message", status.message);
}

void to_json(nlohmann::ordered_json& json, const TopicStatus& status) {
  json = {{"state", status.state}};
  WriteUnlessEmpty(json, "message", status.message);
}

void from_json(const nlohmann::json& json, TopicInfo& topic) {
  ReadMember(json, "name", topic.name);
  ReadMember(json, "partition_count", topic.partition_count);
  ReadMember(json, "replication_factor", topic.replication_factor);
  ReadMember(json, "status", topic.status);
}

void to_json(nlohmann::ordered_json& json, const TopicInfo& topic) {
  // The status is nested even when nothing was read into it, and then holds just an empty `state`.
  json = {{"name", topic.name},
          {"partition_count", topic.partition_count},
          {"replication_factor", topic.replication_factor},
          {"status", topic.status}};
}

void from_json(const nlohmann::json& json, PartitionSummary& partition) {
  ReadMember(json, "topic_name", partition.topic_name);
  ReadMember(json, "partition_id", partition.partition_id);
  ReadMember(json, "leader", partition.leader);
  ReadMember(json, "replicas", partition.replicas);
  ReadMember(json, "inSyncReplicas", partition.inSyncReplicas);
  // Both spellings are read whichever kind of instance answered, and the pair not sent keeps its
  // defaults. From `{"id": 3}`, id becomes 3 and partition_id stays 0, so callers should choose
  // through PartitionId and InSync.
  ReadMember(json, "id", partition.id);
  ReadMember(json, "in_sync_replicas", partition.in_sync_replicas);
}

void to_json(nlohmann::ordered_json& json, const PartitionSummary& partition) {
  json = {{"topic_name", partition.topic_name},
          {"partition_id", partition.partition_id},
          {"leader", partition.leader},
          {"replicas", partition.replicas},
          {"inSyncReplicas", partition.inSyncReplicas},
          {"id", partition.id},
          {"in_sync_replicas", partition.in_sync_replicas}};
}

void from_json(const nlohmann::json& json, TopicDetail& topic) {
  ReadMember(json, "name", topic.name);
  ReadMember(json, "is_internal", topic.is_internal);
  ReadMember(json, "partition_count", topic.partition_count);
  ReadMember(json, "replication_factor", topic.replication_factor);
  ReadMember(json, "partition_summaries", topic.partition_summaries);
  ReadMember(json, "configs", topic.configs);
}

void to_json(nlohmann::ordered_json& json, const TopicDetail& topic) {
  // Setting the name first makes the value an object that the calls below extend. A topic "t" with
  // 3 partitions and nothing else set gives `{"name":"t","partition_count":3}`.
  json = {{"name", topic.name}};
  WriteUnlessEmpty(json, "is_internal", topic.is_internal);
  WriteUnlessEmpty(json, "partition_count", topic.partition_count);
  WriteUnlessEmpty(json, "replication_factor", topic.replication_factor);
  WriteUnlessEmpty(json, "partition_summaries", topic.partition_summaries);
  WriteUnlessEmpty(json, "configs", topic.configs);
}

}  // namespace vn::api
