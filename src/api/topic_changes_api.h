#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "api/api_client.h"
#include "api/models/config_detail.h"
#include "api/models/topic.h"
#include "api/models/topic_update.h"
#include "api/tiered_storage.h"
#include "core/result.h"

namespace vn::api {

/// Broker ids by partition id: the first broker of each list leads the partition.
using ReplicaAssignments = std::map<long long, std::vector<long long>>;
/// Record offsets by partition id.
using PartitionOffsets = std::map<long long, long long>;

/// One config entry (name and value) per setting, in ascending order of the names.
std::vector<ConfigDetail> GetSortedConfigDetails(const TopicSettings& settings);
/// One config update per setting, in ascending order of the names: with `reset`, marked
/// reset_to_default without a value; otherwise with the value.
std::vector<ConfigUpdateDetail> GetSortedConfigUpdateDetails(const TopicSettings& settings,
                                                             bool reset);
/// One delete-record entry per partition, in ascending partition order.
std::vector<DeleteRecord> GetSortedPartitionOffsets(const PartitionOffsets& offsets);

/// POST /admin/topics: creates a topic with its settings (sorted by name), after refusing
/// tiered storage on a compacted topic.
Status CreateTopic(const APIClient& api, const std::string& name, long long partitions,
                   long long replication_factor, const TopicSettings& settings);

/// PATCH /admin/topics/{name} with the configuration changes (sorted by name), after the
/// tiered-storage rules, which also weigh the topic's `current` configuration.
Status UpdateTopic(const APIClient& api, std::string_view name, const TopicSettings& settings,
                   bool reset, const TopicDetail& current);

/// DELETE /admin/topics/{name}.
Status DeleteTopic(const APIClient& api, std::string_view name);

/// PATCH /admin/topics/{name} with the new partition count and, when given, the replica
/// assignments (leader first, then the other replicas).
Status SetTopicPartitions(const APIClient& api, std::string_view name, long long partitions,
                          const ReplicaAssignments& assignments);

/// PATCH /admin/topics/{name}/replicas with the new replica count.
Status SetTopicReplicas(const APIClient& api, std::string_view name, long long replicas);

/// DELETE /admin/topics/{name}/records, deleting each partition's records before its offset
/// (partitions ascending).
Status DeleteRecordsTopic(const APIClient& api, std::string_view name,
                          const PartitionOffsets& offsets);

}  // namespace vn::api
