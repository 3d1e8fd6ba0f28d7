/*
 * Holds the table of topic parameters with their types, defaults and bounds, and answers three
 * questions from it: whether one value is acceptable, which value is in force for a topic, and
 * whether a set of values may stand together. The table is built once and sorted; lookups,
 * validation and the details list read it. A value in force comes from the topic's override, a
 * broker setting or the table. ValidateTopicConfig judges a single value, while
 * CheckTopicConfigCombination judges the topic as a change would leave it.
 */
#include "vn-sim/topic_configs.h"

#include <algorithm>
#include <limits>

#include "core/strings.h"
#include "vn-sim/broker_configs.h"

namespace vn::sim {

namespace {

using T = ConfigType;
// Text, like the other defaults; as the largest signed 64-bit value it means no practical limit.
constexpr std::string_view kLongMax = "9223372036854775807";

TopicConfigDef Def(std::string_view name, ConfigType type, std::string_view value,
                   std::string_view synonym = "") {
  return {name, type, value, synonym};
}

// Works on a copy so calls can wrap Def in the table. The flag is needed because 0 and negative
// numbers are real bounds: retention.ms has the minimum -1, so -1 passes and -2 is refused.
TopicConfigDef AtLeast(TopicConfigDef def, double min) {
  def.has_min = true;
  def.min = min;
  return def;
}

// The views must point to text that lives as long as the table; the string literals used below do.
TopicConfigDef OneOf(TopicConfigDef def, std::vector<std::string_view> allowed) {
  def.allowed = std::move(allowed);
  return def;
}

std::string TypeName(ConfigType type) {
  switch (type) {
    case T::kInt:
      return "INT";
    case T::kLong:
      return "LONG";
    case T::kDouble:
      return "DOUBLE";
    default:
      return "STRING";
  }
}

// With "abc" for segment.ms: "Invalid value abc for configuration segment.ms: Not a number of type
// LONG".
std::string Invalid(std::string_view value, std::string_view name, std::string_view why) {
  return "Invalid value " + std::string(value) + " for configuration " + std::string(name) + ": " +
         std::string(why);
}

std::string Allowed(const TopicConfigDef& def) {
  std::vector<std::string> names(def.allowed.begin(), def.allowed.end());
  return Join(names, ", ");
}

// An unknown name yields an empty text rather than an error, so a misspelt name here would simply
// compare unequal to "true".
std::string Effective(const ClusterData& data, const Topic& topic, std::string_view name) {
  const TopicConfigDef* def = FindTopicConfig(name);
  return def ? TopicConfigValue(data, topic, *def) : "";
}

}  // namespace

// The static is built on the first call, with C++ guarding concurrent first calls, and does not
// change afterwards, so references and pointers into it stay valid while the program runs.
const std::vector<TopicConfigDef>& TopicConfigDefs() {
  static const std::vector<TopicConfigDef> kDefs = [] {
    std::vector<TopicConfigDef> defs = {
        OneOf(Def("cleanup.policy", T::kList, "delete", "log.cleanup.policy"),
              {"compact", "delete"}),
        OneOf(Def("compression.type", T::kString, "producer", "compression.type"),
              {"uncompressed", "zstd", "lz4", "snappy", "gzip", "producer"}),
        AtLeast(Def("delete.retention.ms", T::kLong, "86400000"), 0),
        AtLeast(Def("file.delete.delay.ms", T::kLong, "60000"), 0),
        AtLeast(Def("flush.messages", T::kLong, kLongMax), 1),
        AtLeast(Def("flush.ms", T::kLong, kLongMax), 0),
        Def("follower.replication.throttled.replicas", T::kList, ""),
        AtLeast(Def("index.interval.bytes", T::kInt, "4096"), 0),
        Def("leader.replication.throttled.replicas", T::kList, ""),
        AtLeast(Def("local.retention.bytes", T::kLong, "-2"), -2),
        AtLeast(Def("local.retention.ms", T::kLong, "-2"), -2),
        AtLeast(Def("max.compaction.lag.ms", T::kLong, kLongMax), 1),
        AtLeast(Def("max.message.bytes", T::kInt, "1048588", "message.max.bytes"), 0),
        Def("message.format.version", T::kString, "3.0-IV1"),
        AtLeast(Def("message.timestamp.difference.max.ms", T::kLong, kLongMax), 0),
        OneOf(Def("message.timestamp.type", T::kString, "CreateTime"),
              {"CreateTime", "LogAppendTime"}),
        Def("min.cleanable.dirty.ratio", T::kDouble, "0.5"),
        AtLeast(Def("min.compaction.lag.ms", T::kLong, "0"), 0),
        AtLeast(Def("min.insync.replicas", T::kInt, "1", "min.insync.replicas"), 1),
        Def("preallocate", T::kBoolean, "false"),
        Def("remote.log.copy.disable", T::kBoolean, "false"),
        Def("remote.log.delete.on.disable", T::kBoolean, "false"),
        Def("remote.storage.enable", T::kBoolean, "false"),
        Def("retention.bytes", T::kLong, "-1", "log.retention.bytes"),
        AtLeast(Def("retention.ms", T::kLong, "604800000", "log.retention.ms"), -1),
        AtLeast(Def("segment.bytes", T::kInt, "1073741824", "log.segment.bytes"), 14),
        AtLeast(Def("segment.index.bytes", T::kInt, "10485760"), 4),
        AtLeast(Def("segment.jitter.ms", T::kLong, "0"), 0),
        AtLeast(Def("segment.ms", T::kLong, "604800000"), 1),
        Def("unclean.leader.election.enable", T::kBoolean, "false",
            "unclean.leader.election.enable"),
    };
    // The one upper bound in the table; a max left at 0 means none.
    for (TopicConfigDef& def : defs)
      if (def.name == "min.cleanable.dirty.ratio") def.max = 1;
    // FindTopicConfig searches by halves and needs this order, which also sets the order of the
    // details list.
    std::sort(defs.begin(), defs.end(),
              [](const TopicConfigDef& a, const TopicConfigDef& b) { return a.name < b.name; });
    return defs;
  }();
  return kDefs;
}

const TopicConfigDef* FindTopicConfig(std::string_view name) {
  const auto& defs = TopicConfigDefs();
  auto it =
      std::lower_bound(defs.begin(), defs.end(), name,
                       [](const TopicConfigDef& def, std::string_view n) { return def.name < n; });
  // lower_bound gives the first name not less than the one sought, so equality must still be
  // checked: "segment" lands on "segment.bytes" and yields null.
  return it != defs.end() && it->name == name ? &*it : nullptr;
}

// Checks one value on its own and changes nothing; callers store the text as given, so spaces
// trimmed for a number check stay in the stored value.
ApiResult<void> ValidateTopicConfig(std::string_view name, std::string_view value) {
  const TopicConfigDef* def = FindTopicConfig(name);
  if (!def) return Refuse(400, "Unknown topic config name: " + std::string(name));
  switch (def->type) {
    case T::kBoolean:
      if (!EqualFold(value, "true") && !EqualFold(value, "false"))
        return Refuse(400, Invalid(value, name, "Expected value to be either true or false"));
      return {};
    case T::kInt:
    case T::kLong: {
      std::optional<long long> number = ParseInt(TrimSpace(value));
      // An int must also fit 32 bits: 2147483648 is refused for segment.bytes as not being an INT,
      // while a long may use all that ParseInt accepts.
      bool fits = number && (def->type == T::kLong || (*number >= std::numeric_limits<int>::min() &&
                                                       *number <= std::numeric_limits<int>::max()));
      if (!fits)
        return Refuse(400, Invalid(value, name, "Not a number of type " + TypeName(def->type)));
      // segment.bytes has the minimum 14, so 13 is refused and 14 passes.
      if (def->has_min && static_cast<double>(*number) < def->min)
        return Refuse(400, Invalid(value, name,
                                   "Value must be at least " +
                                       std::to_string(static_cast<long long>(def->min))));
      return {};
    }
    case T::kDouble: {
      std::optional<double> number = ParseDouble(TrimSpace(value));
      if (!number) return Refuse(400, Invalid(value, name, "Not a number of type DOUBLE"));
      if (*number < 0) return Refuse(400, Invalid(value, name, "Value must be at least 0"));
      // The message can name 1 outright because that is the sole maximum the table sets.
      if (def->max > 0 && *number > def->max)
        return Refuse(400, Invalid(value, name, "Value must be no more than 1"));
      return {};
    }
    case T::kString:
      if (!def->allowed.empty() &&
          std::find(def->allowed.begin(), def->allowed.end(), value) == def->allowed.end())
        return Refuse(400, Invalid(value, name, "String must be one of: " + Allowed(*def)));
      return {};
    case T::kList:
      if (!def->allowed.empty()) {
        // Items are trimmed before the comparison, so "compact, delete" passes; letter case
        // counts, so "Compact" does not.
        for (const std::string& item : Split(value, ",")) {
          std::string_view trimmed = TrimSpace(item);
          if (std::find(def->allowed.begin(), def->allowed.end(), trimmed) == def->allowed.end())
            return Refuse(400, Invalid(value, name, "String must be one of: " + Allowed(*def)));
        }
      }
      return {};
  }
  return {};
}

namespace {

// The topic's own override, else what the brokers set for the synonym, else the default.
EffectiveConfig EffectiveTopicConfig(const ClusterData& data, const Topic& topic,
                                     const TopicConfigDef& def) {
  // An override counts as dynamic even when it equals the default.
  if (auto it = topic.configs.find(std::string(def.name)); it != topic.configs.end())
    return {it->second, std::string(kDynamicTopicConfig)};
  if (!def.broker_synonym.empty() && !data.brokers.empty()) {
    for (const BrokerConfigDef& broker_def : BrokerConfigDefs()) {
      if (broker_def.name != def.broker_synonym) continue;
      // The first broker speaks for the cluster. A value the broker merely has by default is
      // passed over, so the topic table's own default applies instead.
      EffectiveConfig inherited = EffectiveBrokerConfig(data, data.brokers.front(), broker_def);
      if (inherited.source != kDefaultConfig && inherited.value) return inherited;
    }
  }
  return {std::string(def.default_value), std::string(kDefaultConfig)};
}

}  // namespace

std::string TopicConfigValue(const ClusterData& data, const Topic& topic,
                             const TopicConfigDef& def) {
  return EffectiveTopicConfig(data, topic, def).value.value_or("");
}

Json TopicConfigDetails(const ClusterData& data, const Topic& topic) {
  Json details = Json::array();
  for (const TopicConfigDef& def : TopicConfigDefs())
    details.push_back(
        ConfigDetailJson(def.name, EffectiveTopicConfig(data, topic, def), false, false));
  return details;
}

ApiResult<void> CheckTopicConfigCombination(const ClusterData& data, const Topic* before,
                                            const Topic& after) {
  bool remote = EqualFold(Effective(data, after, "remote.storage.enable"), "true");
  if (remote) {
    // The policy in force is tested, so "compact" inherited from a broker is refused like an
    // override, and so is "compact,delete".
    for (const std::string& policy : Split(Effective(data, after, "cleanup.policy"), ","))
      if (TrimSpace(policy) == "compact")
        return Refuse(400, "Remote log storage only supports topics with cleanup.policy=delete");
  }
  // On creation before is null, so this rule applies only to changes. Going from true to false is
  // refused unless remote.log.delete.on.disable is true in the resulting settings.
  bool was_remote = before && EqualFold(Effective(data, *before, "remote.storage.enable"), "true");
  if (was_remote && !remote &&
      !EqualFold(Effective(data, after, "remote.log.delete.on.disable"), "true")) {
    return Refuse(400,
                  "It is invalid to disable remote storage without deleting remote data. If you "
                  "want to keep the remote data and turn to read only, please set "
                  "`remote.storage.enable=true,remote.log.copy.disable=true`. If you want to "
                  "disable remote storage and delete all remote data, please set "
                  "`remote.storage.enable=false,remote.log.delete.on.disable=true`.");
  }
  return {};
}

}  // namespace vn::sim
