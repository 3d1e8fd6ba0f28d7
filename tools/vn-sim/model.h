#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "vn-sim/geo_model.h"
#include "vn-sim/kafka_user_model.h"

namespace vn::sim {

/// A configuration value together with where it comes from ("STATIC_BROKER_CONFIG", ...).
struct SourcedValue {
  std::string value;
  std::string source;
};

/// One Kafka broker of the simulated cluster.
struct Broker {
  int id = 0;
  std::string host;
  int port = 9092;
  std::string rack;
  /// Values set for this broker (static or per-broker dynamic); all others are defaults.
  std::map<std::string, SourcedValue> configs;
};

/// One partition: replicas hold broker ids, the first replica is the preferred leader.
struct Partition {
  int id = 0;
  int leader = 0;
  std::vector<int> replicas;
  std::vector<int> in_sync_replicas;
  /// Log start offset (records below it were deleted) and high watermark.
  int64_t start_offset = 0;
  int64_t end_offset = 0;
};

/// One topic with its partitions and its configuration overrides.
struct Topic {
  std::string name;
  bool internal = false;
  int replication_factor = 1;
  std::vector<Partition> partitions;
  std::map<std::string, std::string> configs;
  /// State of the topic's resource as the operator reports it, and its message.
  std::string state = "Ready";
  std::string state_message;
};

struct Assignment {
  std::string topic;
  int partition = 0;
};

struct Member {
  std::string consumer_id;
  std::string client_id;
  std::string host;
  std::vector<Assignment> assignments;
};

/// A consumer group: its members and its committed offsets keyed by (topic, partition).
struct Group {
  std::string id;
  std::string state = "Empty";
  std::vector<Member> members;
  std::map<std::pair<std::string, int>, int64_t> offsets;
};

/// One ACL binding; all texts lower case as the admin API writes them ("topic", "literal", ...).
struct AclBinding {
  std::string resource_type;
  std::string name;
  std::string pattern_type;
  std::string principal;
  std::string host;
  std::string operation;
  std::string permission_type;
};

/// The whole simulated cluster.
struct ClusterData {
  std::string cluster_id;
  int controller_id = 0;
  std::vector<Broker> brokers;
  /// Cluster-wide dynamic broker configuration.
  std::map<std::string, std::string> dynamic_broker_defaults;
  std::map<std::string, Topic> topics;
  std::map<std::string, Group> groups;
  std::vector<AclBinding> acls;
  std::map<std::string, KafkaUser> kafka_users;
  /// Every partition's records are spread evenly over this time span (milliseconds since the
  /// epoch), which is what a reset of offsets to a point in time searches.
  int64_t history_start_ms = 0;
  int64_t history_end_ms = 0;
  GeoReplicationData geo;

  const Broker* FindBroker(int id) const;
};

}  // namespace vn::sim
