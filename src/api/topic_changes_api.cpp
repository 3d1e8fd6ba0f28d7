/*
 * Turns topic changes into admin API requests: each call fills a body where one is needed,
 * addresses the topic by its escaped name and returns the outcome of CallNoResult. Creating a
 * topic and updating its configuration first pass the tiered-storage rules, so a refused change
 * sends no request.
 */
#include "api/topic_changes_api.h"

#include "api/operation.h"
#include "rest/request.h"
#include "rest/url_query.h"

namespace vn::api {

namespace {

// Only the name is escaped; callers append "/replicas" or "/records" afterwards, so those slashes
// stay path separators.
std::string TopicPath(std::string_view name) { return "/admin/topics/" + rest::PathEscape(name); }

}  // namespace

// No sort is called here: the order comes from iterating a std::map, so another container type
// would lose it.
std::vector<ConfigDetail> GetSortedConfigDetails(const TopicSettings& settings) {
  std::vector<ConfigDetail> configs;
  configs.reserve(settings.size());
  for (const auto& [name, value] : settings) configs.push_back({.name = name, .value = value});
  return configs;
}

std::vector<ConfigUpdateDetail> GetSortedConfigUpdateDetails(const TopicSettings& settings,
                                                             bool reset) {
  std::vector<ConfigUpdateDetail> configs;
  configs.reserve(settings.size());
  for (const auto& [name, value] : settings) {
    // A reset sends the name alone; whatever value the setting holds is dropped.
    if (reset) {
      configs.push_back({.name = name, .reset_to_default = true});
    } else {
      configs.push_back({.name = name, .value = value});
    }
  }
  return configs;
}

std::vector<DeleteRecord> GetSortedPartitionOffsets(const PartitionOffsets& offsets) {
  std::vector<DeleteRecord> records;
  records.reserve(offsets.size());
  for (const auto& [partition, offset] : offsets) records.push_back({partition, offset});
  return records;
}

Status CreateTopic(const APIClient& api, const std::string& name, long long partitions,
                   long long replication_factor, const TopicSettings& settings) {
  if (Status allowed = CheckTieredStorageForCreate(settings); !allowed) return allowed;
  TopicDetail body;
  body.name = name;
  body.partition_count = partitions;
  body.replication_factor = replication_factor;
  body.configs = GetSortedConfigDetails(settings);
  return CallNoResult(api, rest::PostRequest(api.Url("/admin/topics")).JsonBody(body));
}

Status UpdateTopic(const APIClient& api, std::string_view name, const TopicSettings& settings,
                   bool reset, const TopicDetail& current) {
  // The check reads the values in `settings` whether or not `reset` is on. With no entries in
  // `current.configs`, just the creation rule applies.
  if (Status allowed = CheckTieredStorageForUpdate(settings, current.configs); !allowed) {
    return allowed;
  }
  TopicUpdate body;
  body.configs = GetSortedConfigUpdateDetails(settings, reset);
  return CallNoResult(api, rest::PatchRequest(api.Url(TopicPath(name))).JsonBody(body));
}

Status DeleteTopic(const APIClient& api, std::string_view name) {
  return CallNoResult(api, rest::DeleteRequest(api.Url(TopicPath(name))));
}

Status SetTopicPartitions(const APIClient& api, std::string_view name, long long partitions,
                          const ReplicaAssignments& assignments) {
  TopicUpdate body;
  body.new_total_partition_count = partitions;
  body.replica_assignments.reserve(assignments.size());
  for (const auto& [partition, brokers] : assignments) {
    ReplicaAssignment assignment{.id = partition};
    // The list {1, 2, 3} gives leader 1 and replicas {2, 3}; the leader is not repeated among the
    // replicas. The guard is needed because front() and begin() + 1 are undefined on an empty
    // list; such a partition is still sent, with its id and default brokers.
    if (!brokers.empty()) {
      assignment.brokers.leader = brokers.front();
      assignment.brokers.replicas.assign(brokers.begin() + 1, brokers.end());
    }
    body.replica_assignments.push_back(std::move(assignment));
  }
  return CallNoResult(api, rest::PatchRequest(api.Url(TopicPath(name))).JsonBody(body));
}

Status SetTopicReplicas(const APIClient& api, std::string_view name, long long replicas) {
  TopicReplicaUpdate body{.new_total_replicas = replicas};
  return CallNoResult(api,
                      rest::PatchRequest(api.Url(TopicPath(name) + "/replicas")).JsonBody(body));
}

Status DeleteRecordsTopic(const APIClient& api, std::string_view name,
                          const PartitionOffsets& offsets) {
  // Unlike the deletion of a whole topic, this DELETE carries a JSON body, which holds the offset
  // for each partition.
  TopicDeleteRecords body{.records_to_delete = GetSortedPartitionOffsets(offsets)};
  return CallNoResult(api,
                      rest::DeleteRequest(api.Url(TopicPath(name) + "/records")).JsonBody(body));
}

}  // namespace vn::api
