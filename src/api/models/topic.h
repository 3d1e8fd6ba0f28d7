#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "api/models/config_detail.h"
#include "api/models/json_members.h"

namespace vn::api {

/// The state of a topic's resource (message omitted when empty).
struct TopicStatus {
  std::string state;
  std::string message;

  static constexpr auto kJsonFields = std::tuple{Always("state", &TopicStatus::state),
                                                 UnlessEmpty("message", &TopicStatus::message)};

  bool operator==(const TopicStatus&) const = default;
};

/// One entry of the topic list.
struct TopicInfo {
  std::string name;
  long long partition_count = 0;
  long long replication_factor = 0;
  TopicStatus status;

  static constexpr auto kJsonFields = std::tuple{
      Always("name", &TopicInfo::name), Always("partition_count", &TopicInfo::partition_count),
      Always("replication_factor", &TopicInfo::replication_factor),
      Always("status", &TopicInfo::status)};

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

  static constexpr auto kJsonFields =
      std::tuple{Always("topic_name", &PartitionSummary::topic_name),
                 Always("partition_id", &PartitionSummary::partition_id),
                 Always("leader", &PartitionSummary::leader),
                 Always("replicas", &PartitionSummary::replicas),
                 Always("inSyncReplicas", &PartitionSummary::inSyncReplicas),
                 Always("id", &PartitionSummary::id),
                 Always("in_sync_replicas", &PartitionSummary::in_sync_replicas)};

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

  static constexpr auto kJsonFields =
      std::tuple{Always("name", &TopicDetail::name),
                 UnlessEmpty("is_internal", &TopicDetail::is_internal),
                 UnlessEmpty("partition_count", &TopicDetail::partition_count),
                 UnlessEmpty("replication_factor", &TopicDetail::replication_factor),
                 UnlessEmpty("partition_summaries", &TopicDetail::partition_summaries),
                 UnlessEmpty("configs", &TopicDetail::configs)};

  bool operator==(const TopicDetail&) const = default;
};

}  // namespace vn::api
