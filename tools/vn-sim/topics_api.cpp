/*
 * Carries out the topic operations of the simulated admin API on an in-memory ClusterData:
 * listing, detail, creation, growth and reassignment, replica changes, and deletion of topics or
 * records. The operations that change data read the JSON members, look up the topic or check its
 * name, test the rules, and only then touch the cluster, so a refused request leaves it as it was.
 * Replicas are placed on a ring of sorted broker ids, shared by creation, growth and replica
 * changes. Nothing here takes a lock, so callers must keep concurrent changes apart.
 */
#include "vn-sim/topics_api.h"

#include <algorithm>
#include <set>

#include "core/strings.h"
#include "vn-sim/body.h"
#include "vn-sim/topic_configs.h"

namespace vn::sim {

namespace {

constexpr size_t kMaxTopicNameLength = 249;

// Gives the same number for a name on each run and platform, which std::hash does not promise, so
// partition placement is repeatable. Unsigned bytes keep characters above 127 from being
// sign-extended, and the multiplication wraps around at 64 bits by the rules of unsigned
// arithmetic.
uint64_t Fnv1a(std::string_view text) {
  uint64_t hash = 1469598103934665603ULL;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ULL;
  }
  return hash;
}

std::unexpected<ApiError> TopicNotFound(std::string_view name) {
  return Refuse(404, "Topic '" + std::string(name) + "' not found.");
}

// Sorted so that the ring used for placing replicas depends on the ids and not on the order in
// which brokers are stored.
std::vector<int> BrokerIds(const ClusterData& data) {
  std::vector<int> ids;
  for (const Broker& broker : data.brokers) ids.push_back(broker.id);
  std::sort(ids.begin(), ids.end());
  return ids;
}

// Kafka's rule for topic names; '.' and '_' are interchangeable in metric names, so two names
// that differ only there collide.
ApiResult<void> CheckTopicName(const ClusterData& data, const std::string& name) {
  if (name.empty()) return Refuse(400, "The topic name is required.");
  if (name == "." || name == "..") return Refuse(400, "Topic name cannot be \".\" or \"..\"");
  if (name.size() > kMaxTopicNameLength)
    return Refuse(400, "Topic name is illegal, it can't be longer than " +
                           std::to_string(kMaxTopicNameLength) + " characters.");
  for (char c : name) {
    bool legal = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 c == '.' || c == '_' || c == '-';
    if (!legal)
      return Refuse(400, "Topic name \"" + name +
                             "\" is illegal, it contains a character other than ASCII "
                             "alphanumerics, '.', '_' and '-'");
  }
  if (data.topics.contains(name)) return Refuse(409, "Topic '" + name + "' already exists.");
  // Both sides are normalized: with "a.b" present, "a_b" is refused since each becomes "a_b". This
  // can walk all topics for one creation.
  std::string normalized = ReplaceAll(name, ".", "_");
  for (const auto& [existing, topic] : data.topics) {
    if (ReplaceAll(existing, ".", "_") == normalized)
      return Refuse(409, "Topic '" + name + "' collides with existing topic: " + existing);
  }
  return {};
}

// Reads a list of {"name", "value"} entries into `configs`, checking each as a broker would.
ApiResult<void> ReadCreateConfigs(const nlohmann::json* entries,
                                  std::map<std::string, std::string>& configs) {
  if (!entries) return {};
  for (const nlohmann::json& entry : *entries) {
    if (!entry.is_object()) return Refuse(400, "Each entry of 'configs' must be an object.");
    auto name = StringMember(entry, "name", "a configuration entry");
    if (!name) return std::unexpected(name.error());
    auto value = StringMember(entry, "value", "a configuration entry");
    if (!value) return std::unexpected(value.error());
    if (!*name || (*name)->empty()) return Refuse(400, "A configuration entry has no name.");
    // An absent value is checked as empty text, so it passes only where the parameter accepts
    // that, as the throttled replica lists do.
    if (auto valid = ValidateTopicConfig(**name, value->value_or("")); !valid) return valid;
    // A name given twice keeps the last value.
    configs[**name] = value->value_or("");
  }
  return {};
}

// Applies the entries in order to the topic passed in, so a later entry for the same name wins. A
// refusal midway leaves earlier entries applied, which is why UpdateTopic must pass a copy.
ApiResult<void> ApplyConfigUpdates(const nlohmann::json* entries, Topic& topic) {
  if (!entries) return {};
  for (const nlohmann::json& entry : *entries) {
    if (!entry.is_object()) return Refuse(400, "Each entry of 'configs' must be an object.");
    auto name = StringMember(entry, "name", "a configuration entry");
    if (!name) return std::unexpected(name.error());
    auto value = StringMember(entry, "value", "a configuration entry");
    if (!value) return std::unexpected(value.error());
    auto reset = BoolMember(entry, "reset_to_default", "a configuration entry");
    if (!reset) return std::unexpected(reset.error());
    if (!*name || (*name)->empty()) return Refuse(400, "A configuration entry has no name.");
    // A reset wins over a value in the same entry and drops the override, so the topic inherits
    // again. ValidateTopicConfig is skipped here, so the name needs its own check; resetting a
    // parameter without an override does nothing.
    if (reset->value_or(false)) {
      if (!FindTopicConfig(**name)) return Refuse(400, "Unknown topic config name: " + **name);
      topic.configs.erase(**name);
      continue;
    }
    if (!*value)
      return Refuse(400, "Configuration '" + **name +
                             "' needs a value, or reset_to_default to restore its default.");
    if (auto valid = ValidateTopicConfig(**name, **value); !valid) return valid;
    topic.configs[**name] = **value;
  }
  return {};
}

ApiResult<std::vector<int>> ReadAssignment(const ClusterData& data, const nlohmann::json& entry,
                                           int partition) {
  std::string where = "the replica assignment of partition " + std::to_string(partition);
  auto brokers = entry.find("brokers");
  if (brokers == entry.end() || !brokers->is_object())
    return Refuse(400, "The member 'brokers' of " + where + " must be an object.");
  auto leader = IntMember(*brokers, "leader", where);
  if (!leader) return std::unexpected(leader.error());
  if (!*leader) return Refuse(400, "The leader of " + where + " is missing.");
  auto replicas = ArrayMember(*brokers, "replicas", where);
  if (!replicas) return std::unexpected(replicas.error());
  // The leader goes in first, since UpdateTopic reads front() as the leader, and replicas lists
  // the others: leader 2 with replicas [3, 1] gives [2, 3, 1], while naming 2 again in replicas is
  // refused as a repeat.
  std::vector<long long> ids = {**leader};
  if (*replicas) {
    for (const nlohmann::json& id : **replicas) {
      if (!id.is_number_integer())
        return Refuse(400, "Broker ids in " + where + " must be whole numbers.");
      ids.push_back(id.get<long long>());
    }
  }
  std::vector<int> result;
  for (long long id : ids) {
    // The range is tested before the cast; otherwise a large id could wrap round to that of a real
    // broker.
    if (id < INT32_MIN || id > INT32_MAX || !data.FindBroker(static_cast<int>(id)))
      return Refuse(400, "Unknown broker id " + std::to_string(id) + " in " + where + ".");
    if (std::find(result.begin(), result.end(), id) != result.end())
      return Refuse(400, "Broker " + std::to_string(id) + " appears twice in " + where + ".");
    result.push_back(static_cast<int>(id));
  }
  return result;
}

Json PartitionSummary(const std::string& topic, const Partition& partition) {
  Json summary = Json::object();
  summary["topic_name"] = topic;
  summary["id"] = partition.id;
  summary["leader"] = partition.leader;
  summary["replicas"] = partition.replicas;
  summary["in_sync_replicas"] = partition.in_sync_replicas;
  return summary;
}

}  // namespace

// Picks consecutive brokers round the sorted ring, starting at a place set by the topic name and
// shifted by one for each partition, which spreads the leaders. With brokers 1, 2, 3, factor 2 and
// partition 0 starting at index 1, its replicas are [2, 3] and partition 1 gets [3, 1]. The factor
// must be at least 1, as the first replica becomes the leader.
Partition PlacePartition(const ClusterData& data, std::string_view topic, int id,
                         int replication_factor) {
  std::vector<int> brokers = BrokerIds(data);
  Partition partition;
  partition.id = id;
  // Without brokers the modulo below would divide by zero; the partition is returned with no
  // replicas.
  if (brokers.empty()) return partition;
  size_t start = (Fnv1a(topic) + static_cast<uint64_t>(id)) % brokers.size();
  int count = std::min<int>(replication_factor, static_cast<int>(brokers.size()));
  for (int i = 0; i < count; ++i)
    partition.replicas.push_back(brokers[(start + i) % brokers.size()]);
  partition.in_sync_replicas = partition.replicas;
  partition.leader = partition.replicas.front();
  return partition;
}

Page ListTopics(const ClusterData& data, const NameFilter& filter, bool include_internal,
                const PageRequest& page) {
  Page result;
  for (const auto& [name, topic] : data.topics) {
    if ((topic.internal && !include_internal) || !filter.Matches(name)) continue;
    // total serves as the zero-based position of the current match, and counting goes on past the
    // page so that the caller learns the full number of matches.
    if (page.Holds(result.total)) {
      Json status = Json::object();
      status["state"] = topic.state;
      if (!topic.state_message.empty()) status["message"] = topic.state_message;
      Json info = Json::object();
      info["name"] = name;
      info["partition_count"] = topic.partitions.size();
      info["replication_factor"] = topic.replication_factor;
      info["status"] = std::move(status);
      result.items.push_back(std::move(info));
    }
    ++result.total;
  }
  return result;
}

ApiResult<Json> TopicDetail(const ClusterData& data, std::string_view name) {
  auto it = data.topics.find(std::string(name));
  if (it == data.topics.end()) return TopicNotFound(name);
  const Topic& topic = it->second;
  Json detail = Json::object();
  detail["name"] = topic.name;
  detail["is_internal"] = topic.internal;
  detail["partition_count"] = topic.partitions.size();
  detail["replication_factor"] = topic.replication_factor;
  Json summaries = Json::array();
  for (const Partition& partition : topic.partitions)
    summaries.push_back(PartitionSummary(topic.name, partition));
  detail["partition_summaries"] = std::move(summaries);
  detail["configs"] = TopicConfigDetails(data, topic);
  return detail;
}

// Malformed members are reported before the rules on their values, and the topic is stored only
// after the last check. An absent name becomes empty text and an absent count or factor becomes 0,
// which the checks below refuse.
ApiResult<void> CreateTopic(ClusterData& data, const nlohmann::json& body) {
  auto name = StringMember(body, "name");
  if (!name) return std::unexpected(name.error());
  auto partitions = IntMember(body, "partition_count");
  if (!partitions) return std::unexpected(partitions.error());
  auto replication = IntMember(body, "replication_factor");
  if (!replication) return std::unexpected(replication.error());
  auto configs = ArrayMember(body, "configs");
  if (!configs) return std::unexpected(configs.error());

  Topic topic;
  topic.name = name->value_or("");
  if (auto valid = CheckTopicName(data, topic.name); !valid) return valid;
  long long partition_count = partitions->value_or(0);
  if (partition_count < 1) return Refuse(400, "Number of partitions must be larger than 0.");
  if (partition_count > kMaxPartitions)
    return Refuse(400,
                  "Number of partitions must be at most " + std::to_string(kMaxPartitions) + ".");
  long long factor = replication->value_or(0);
  if (factor < 1) return Refuse(400, "Replication factor must be larger than 0.");
  if (factor > static_cast<long long>(data.brokers.size()))
    return Refuse(
        400, "Replication factor: " + std::to_string(factor) +
                 " larger than available brokers: " + std::to_string(data.brokers.size()) + ".");
  if (auto valid = ReadCreateConfigs(*configs, topic.configs); !valid) return valid;
  if (auto valid = CheckTopicConfigCombination(data, nullptr, topic); !valid) return valid;

  topic.replication_factor = static_cast<int>(factor);
  for (int id = 0; id < partition_count; ++id)
    topic.partitions.push_back(PlacePartition(data, topic.name, id, topic.replication_factor));
  data.topics.emplace(topic.name, std::move(topic));
  return {};
}

// Builds the changed topic as a copy and moves it in at the end, so a request with one bad part
// changes nothing. Partitions are added first, then assignments and configurations are applied,
// and the combination rule compares the copy with the stored topic.
ApiResult<void> UpdateTopic(ClusterData& data, std::string_view name, const nlohmann::json& body) {
  auto count = IntMember(body, "new_total_partition_count");
  if (!count) return std::unexpected(count.error());
  auto assignments = ArrayMember(body, "replica_assignments");
  if (!assignments) return std::unexpected(assignments.error());
  auto configs = ArrayMember(body, "configs");
  if (!configs) return std::unexpected(configs.error());
  auto it = data.topics.find(std::string(name));
  if (it == data.topics.end()) return TopicNotFound(name);
  // A count of 0 is treated like an absent one; a negative count goes on and is refused as lower
  // than the present number.
  bool has_count = count->value_or(0) != 0;
  bool has_assignments = *assignments && !(*assignments)->empty();
  bool has_configs = *configs && !(*configs)->empty();
  if (!has_count && !has_assignments && !has_configs)
    return Refuse(400,
                  "The request changes nothing: give new_total_partition_count, "
                  "replica_assignments or configs.");

  const Topic& before = it->second;
  Topic after = before;
  if (has_count) {
    long long wanted = **count;
    long long current = static_cast<long long>(before.partitions.size());
    if (wanted == current)
      return Refuse(400, "Topic already has " + std::to_string(current) + " partitions.");
    if (wanted < current)
      return Refuse(400, "Topic currently has " + std::to_string(current) +
                             " partitions, which is higher than the requested " +
                             std::to_string(wanted) + ".");
    if (wanted > kMaxPartitions)
      return Refuse(400,
                    "Number of partitions must be at most " + std::to_string(kMaxPartitions) + ".");
    // Ids continue from the current count: going from 3 to 5 adds 3 and 4. Placement depends on
    // name and id, so with the same brokers the new partitions carry on round the ring where
    // CreateTopic left off.
    for (int id = static_cast<int>(current); id < wanted; ++id)
      after.partitions.push_back(PlacePartition(data, after.name, id, after.replication_factor));
  }
  if (has_assignments) {
    for (const nlohmann::json& entry : **assignments) {
      if (!entry.is_object()) return Refuse(400, "Each replica assignment must be an object.");
      auto id = IntMember(entry, "id", "a replica assignment");
      if (!id) return std::unexpected(id.error());
      long long partition = id->value_or(-1);
      // Checked against the copy, so one request can add partitions and assign them; an absent id
      // becomes -1 and is refused here. Ids serve as indexes into the vector.
      if (partition < 0 || partition >= static_cast<long long>(after.partitions.size()))
        return Refuse(400, "Partition " + std::to_string(partition) + " does not exist in topic '" +
                               after.name + "' with " + std::to_string(after.partitions.size()) +
                               " partitions.");
      auto brokers = ReadAssignment(data, entry, static_cast<int>(partition));
      if (!brokers) return std::unexpected(brokers.error());
      Partition& target = after.partitions[static_cast<size_t>(partition)];
      target.replicas = *brokers;
      target.in_sync_replicas = *brokers;
      target.leader = brokers->front();
    }
  }
  if (auto valid = ApplyConfigUpdates(*configs, after); !valid) return valid;
  if (auto valid = CheckTopicConfigCombination(data, &before, after); !valid) return valid;
  it->second = std::move(after);
  return {};
}

// Brings each partition to the wanted number of replicas, cutting from the end of its list or
// adding brokers after the last one. The list order matters: the first entries survive a cut, and
// a leader that is no longer listed gives way to the first of them.
ApiResult<void> SetTopicReplicas(ClusterData& data, std::string_view name,
                                 const nlohmann::json& body) {
  auto replicas = IntMember(body, "new_total_replicas");
  if (!replicas) return std::unexpected(replicas.error());
  auto it = data.topics.find(std::string(name));
  if (it == data.topics.end()) return TopicNotFound(name);
  long long wanted = replicas->value_or(0);
  long long brokers = static_cast<long long>(data.brokers.size());
  if (wanted < 1 || wanted > brokers)
    return Refuse(400, "The number of replicas must be between 1 and " + std::to_string(brokers) +
                           ", the number of brokers.");
  Topic& topic = it->second;
  std::vector<int> ids = BrokerIds(data);
  for (Partition& partition : topic.partitions) {
    const std::vector<int> old = partition.replicas;
    auto& list = partition.replicas;
    if (static_cast<long long>(list.size()) > wanted) {
      list.resize(static_cast<size_t>(wanted));
    } else {
      // New replicas follow the last one round the ring of brokers.
      auto last = list.empty() ? ids.end() : std::find(ids.begin(), ids.end(), list.back());
      // Starts on the last replica's place, so the step in the loop moves to the next broker. An
      // empty list or an unknown id starts at the final place, which makes ids[0] the first
      // candidate. With brokers 1, 2, 3 and replicas [2], a target of 3 adds 3, then 1.
      size_t next = last == ids.end() ? ids.size() - 1 : static_cast<size_t>(last - ids.begin());
      // Ends because wanted is no more than the number of brokers, so while the list is short some
      // broker is not yet in it.
      while (static_cast<long long>(list.size()) < wanted) {
        next = (next + 1) % ids.size();
        if (std::find(list.begin(), list.end(), ids[next]) == list.end()) list.push_back(ids[next]);
      }
    }
    // Replicas that stay keep their sync state; new ones catch up at once in the simulator.
    auto contains = [](const std::vector<int>& v, int id) {
      return std::find(v.begin(), v.end(), id) != v.end();
    };
    std::vector<int> in_sync;
    // Old [1, 2] with only 1 in sync, grown to [1, 2, 3], gives [1, 3]: 2 keeps lagging and 3
    // counts as new.
    for (int id : list)
      if (!contains(old, id) || contains(partition.in_sync_replicas, id)) in_sync.push_back(id);
    partition.in_sync_replicas = std::move(in_sync);
    if (!contains(list, partition.leader)) partition.leader = list.front();
  }
  topic.replication_factor = static_cast<int>(wanted);
  return {};
}

ApiResult<void> DeleteTopic(ClusterData& data, std::string_view name) {
  auto it = data.topics.find(std::string(name));
  if (it == data.topics.end()) return TopicNotFound(name);
  if (it->second.internal)
    return Refuse(403, "Topic '" + it->first + "' is an internal topic and cannot be deleted.");
  // Group offsets and member assignments refer to the topic by name; left behind, they would point
  // to a missing topic or attach to a later one of the same name.
  for (auto& [id, group] : data.groups) {
    std::erase_if(group.offsets, [&](const auto& entry) { return entry.first.first == name; });
    for (Member& member : group.members)
      std::erase_if(member.assignments, [&](const Assignment& a) { return a.topic == name; });
  }
  data.topics.erase(it);
  return {};
}

// Works in two passes: the first checks the entries and collects the new starts, the second
// applies them, so a bad entry leaves the topic untouched.
ApiResult<void> DeleteRecords(ClusterData& data, std::string_view name,
                              const nlohmann::json& body) {
  auto records = ArrayMember(body, "records_to_delete");
  if (!records) return std::unexpected(records.error());
  auto it = data.topics.find(std::string(name));
  if (it == data.topics.end()) return TopicNotFound(name);
  if (!*records || (*records)->empty())
    return Refuse(400, "The member 'records_to_delete' must list at least one partition.");
  Topic& topic = it->second;
  std::map<int, int64_t> new_starts;
  for (const nlohmann::json& entry : **records) {
    if (!entry.is_object())
      return Refuse(400, "Each entry of 'records_to_delete' must be an object.");
    auto partition = IntMember(entry, "partition", "an entry of 'records_to_delete'");
    if (!partition) return std::unexpected(partition.error());
    auto offset = IntMember(entry, "before_offset", "an entry of 'records_to_delete'");
    if (!offset) return std::unexpected(offset.error());
    long long id = partition->value_or(0);
    if (id < 0 || id >= static_cast<long long>(topic.partitions.size()))
      return Refuse(404, "Partition " + std::to_string(id) + " of topic '" + topic.name +
                             "' does not exist.");
    const Partition& target = topic.partitions[static_cast<size_t>(id)];
    long long before = offset->value_or(0);
    // -1 stands for the high watermark, as in Kafka's own tools.
    if (before == -1) before = target.end_offset;
    if (before < 0)
      return Refuse(400, "The offset " + std::to_string(before) + " for partition " +
                             std::to_string(id) + " is not valid.");
    if (before > target.end_offset)
      return Refuse(400, "The offset " + std::to_string(before) + " for partition " +
                             std::to_string(id) + " is beyond its end offset " +
                             std::to_string(target.end_offset) + ".");
    // With a partition listed twice, the later entry counts, even if its offset is lower.
    new_starts[static_cast<int>(id)] = before;
  }
  for (const auto& [id, start] : new_starts) {
    Partition& target = topic.partitions[static_cast<size_t>(id)];
    // The start never moves back: with a start of 50, a request for 30 leaves 50 and one for 80
    // gives 80.
    target.start_offset = std::max(target.start_offset, start);
  }
  return {};
}

}  // namespace vn::sim
