#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "api/models/config_detail.h"

namespace vn::api {

/// The state of a topic's resource (message omitted when empty).
struct TopicStatus {
  std::string state;
  std::string message;

  bool operator==(const TopicStatus&) const = default;
};

/// One entry of the topic list.
struct TopicInfo {
  std::string name;
  long long partition_count = 0;
  long long replication_factor = 0;
  TopicStatus status;

  bool operator==(const TopicInfo&) const = default;
};

/// The topic list (`Topics` of the admin API, named apart from the operation): the answer is an
/// array of TopicInfo.
using TopicList = std::vector<TopicInfo>;

/// One partition of a topic. Operator-based instances send `id` and `in_sync_replicas`, older
/// ones `partition_id` and `inSyncReplicas`; every member is written, none omitted.
struct PartitionSummary {
  std::string topic_name;
  long long partition_id = 0;
  long long leader = 0;
  std::vector<long long> replicas;
  std::vector<long long> inSyncReplicas;
  long long id = 0;
  std::vector<long long> in_sync_replicas;

  /// The partition id of the instance kind.
  long long PartitionId(bool operator_based) const { return operator_based ? id : partition_id; }
  /// The in-sync broker ids of the instance kind.
  const std::vector<long long>& InSync(bool operator_based) const {
    return operator_based ? in_sync_replicas : inSyncReplicas;
  }

  bool operator==(const PartitionSummary&) const = default;
};

/// One topic with its partitions and configuration; also the body of a topic creation. Members
/// are omitted when empty, except `name`.
struct TopicDetail {
  std::string name;
  bool is_internal = false;
  long long partition_count = 0;
  long long replication_factor = 0;
  std::vector<PartitionSummary> partition_summaries;
  std::vector<ConfigDetail> configs;

  bool operator==(const TopicDetail&) const = default;
};

void from_json(const nlohmann::json& json, TopicStatus& status);
void to_json(nlohmann::ordered_json& json, const TopicStatus& status);
void from_json(const nlohmann::json& json, TopicInfo& topic);
void to_json(nlohmann::ordered_json& json, const TopicInfo& topic);
void from_json(const nlohmann::json& json, PartitionSummary& partition);
void to_json(nlohmann::ordered_json& json, const PartitionSummary& partition);
void from_json(const nlohmann::json& json, TopicDetail& topic);
void to_json(nlohmann::ordered_json& json, const TopicDetail& topic);

}  // namespace vn::api
