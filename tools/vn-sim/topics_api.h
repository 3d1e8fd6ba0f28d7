#pragma once

#include <string_view>
#include <vector>

#include "vn-sim/api_error.h"
#include "vn-sim/model.h"
#include "vn-sim/name_filter.h"
#include "vn-sim/paging.h"

namespace vn::sim {

/// Upper bound of partitions per topic: far above real use, low enough that one request cannot
/// exhaust the simulator's memory.
inline constexpr int kMaxPartitions = 10000;

/// A new partition of `topic`: `replication_factor` brokers in turn from a start that depends on
/// the topic name and the partition id, all in sync, the first one leading.
Partition PlacePartition(const ClusterData& data, std::string_view topic, int id,
                         int replication_factor);

/// GET /ui/topics: `TopicInfo` records in name order; internal topics only when asked for.
Page ListTopics(const ClusterData& data, const NameFilter& filter, bool include_internal,
                const PageRequest& page);
/// GET /ui/topics/{name}: the `TopicDetail` record (partitions as an operator-based instance
/// writes them: `id` and `in_sync_replicas`); 404 for an unknown topic.
ApiResult<Json> TopicDetail(const ClusterData& data, std::string_view name);

/// POST /admin/topics with a `TopicDetail` body.
ApiResult<void> CreateTopic(ClusterData& data, const nlohmann::json& body);
/// PATCH /admin/topics/{name} with a `TopicUpdate` body: configuration changes, more
/// partitions, replica assignments. All or nothing.
ApiResult<void> UpdateTopic(ClusterData& data, std::string_view name, const nlohmann::json& body);
/// PATCH /admin/topics/{name}/replicas with a `TopicReplicaUpdate` body.
ApiResult<void> SetTopicReplicas(ClusterData& data, std::string_view name,
                                 const nlohmann::json& body);
/// DELETE /admin/topics/{name}; the topic's committed offsets and assignments go with it.
ApiResult<void> DeleteTopic(ClusterData& data, std::string_view name);
/// DELETE /admin/topics/{name}/records with a `TopicDeleteRecords` body: moves log starts.
ApiResult<void> DeleteRecords(ClusterData& data, std::string_view name, const nlohmann::json& body);

}  // namespace vn::sim
