#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace vn::api {

/// One configuration change of a topic (value omitted when empty, reset_to_default when false).
struct ConfigUpdateDetail {
  std::string name;
  std::string value;
  bool reset_to_default = false;

  bool operator==(const ConfigUpdateDetail&) const = default;
};

/// The brokers of one partition: the leader and the other replicas (both always written).
struct ReplicaBrokers {
  long long leader = 0;
  std::vector<long long> replicas;

  bool operator==(const ReplicaBrokers&) const = default;
};

/// The replicas wanted for one partition.
struct ReplicaAssignment {
  long long id = 0;
  ReplicaBrokers brokers;

  bool operator==(const ReplicaAssignment&) const = default;
};

/// The body of the topic PATCH: a new partition count with optional replica assignments, or
/// configuration changes (each member omitted when empty).
struct TopicUpdate {
  long long new_total_partition_count = 0;
  std::vector<ReplicaAssignment> replica_assignments;
  std::vector<ConfigUpdateDetail> configs;

  bool operator==(const TopicUpdate&) const = default;
};

/// The body of the replica-count PATCH (omitted when 0).
struct TopicReplicaUpdate {
  long long new_total_replicas = 0;

  bool operator==(const TopicReplicaUpdate&) const = default;
};

/// Delete the records of one partition before an offset.
struct DeleteRecord {
  long long partition = 0;
  long long before_offset = 0;

  bool operator==(const DeleteRecord&) const = default;
};

/// The body of a record deletion (records_to_delete omitted when empty).
struct TopicDeleteRecords {
  std::vector<DeleteRecord> records_to_delete;

  bool operator==(const TopicDeleteRecords&) const = default;
};

void to_json(nlohmann::ordered_json& json, const ConfigUpdateDetail& config);
void to_json(nlohmann::ordered_json& json, const ReplicaBrokers& brokers);
void to_json(nlohmann::ordered_json& json, const ReplicaAssignment& assignment);
void to_json(nlohmann::ordered_json& json, const TopicUpdate& update);
void to_json(nlohmann::ordered_json& json, const TopicReplicaUpdate& update);
void to_json(nlohmann::ordered_json& json, const DeleteRecord& record);
void to_json(nlohmann::ordered_json& json, const TopicDeleteRecords& records);

}  // namespace vn::api
