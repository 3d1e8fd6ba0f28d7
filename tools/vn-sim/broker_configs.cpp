/*
 * Holds the table of known broker parameters, works out the value that applies to one broker and
 * writes it as a JSON record. EffectiveBrokerConfig takes its fallback from a table entry, and its
 * result carries both value and source, from which ConfigDetailJson derives the default flag. The
 * cluster data is only read.
 */
#include "vn-sim/broker_configs.h"

namespace vn::sim {

const std::vector<BrokerConfigDef>& BrokerConfigDefs() {
  // Built on the first call and kept until the program ends, so references to it stay valid.
  // Omitted flags are false, and nullopt means that there is no default value. New entries must
  // keep the order by name.
  static const std::vector<BrokerConfigDef> kDefs = {
      {"advertised.listeners", std::nullopt, false, true},
      {"auto.create.topics.enable", "true"},
      {"broker.id", "-1", false, true},
      {"broker.rack", std::nullopt, false, true},
      {"compression.type", "producer"},
      {"default.replication.factor", "1"},
      {"delete.topic.enable", "true"},
      {"inter.broker.protocol.version", "3.7-IV4", false, true},
      {"listeners", "PLAINTEXT://:9092", false, true},
      {"log.cleaner.threads", "1"},
      {"log.cleanup.policy", "delete"},
      {"log.dirs", std::nullopt, false, true},
      {"log.retention.bytes", "-1"},
      {"log.retention.ms", std::nullopt},
      {"log.segment.bytes", "1073741824"},
      {"max.connections.per.ip", "2147483647"},
      {"message.max.bytes", "1048588"},
      {"min.insync.replicas", "1"},
      {"num.io.threads", "8"},
      {"num.network.threads", "3"},
      {"num.partitions", "1"},
      {"offsets.topic.replication.factor", "3"},
      {"sasl.enabled.mechanisms", "GSSAPI"},
      {"ssl.keystore.password", std::nullopt, true},
      {"ssl.truststore.password", std::nullopt, true},
      {"transaction.state.log.min.isr", "2"},
      {"transaction.state.log.replication.factor", "3"},
      {"unclean.leader.election.enable", "false"},
  };
  return kDefs;
}

EffectiveConfig EffectiveBrokerConfig(const ClusterData& data, const Broker& broker,
                                      const BrokerConfigDef& def) {
  std::string name(def.name);
  auto own = broker.configs.find(name);
  // A broker's own entry may be dynamic or not, and the cluster-wide default ranks between the
  // two. With a static 16 and a cluster-wide 12 the result is 12; an own dynamic 20 would win over
  // both.
  if (own != broker.configs.end() && own->second.source == kDynamicBrokerConfig)
    return {own->second.value, own->second.source};
  if (auto it = data.dynamic_broker_defaults.find(name); it != data.dynamic_broker_defaults.end())
    return {it->second, std::string(kDynamicDefaultBrokerConfig)};
  // Reached when no dynamic value applies; the entry keeps the source stored with it.
  if (own != broker.configs.end()) return {own->second.value, own->second.source};
  EffectiveConfig config;
  // A parameter without a default still gets the default source, just with no value.
  if (def.default_value) config.value = std::string(*def.default_value);
  config.source = std::string(kDefaultConfig);
  return config;
}

Json ConfigDetailJson(std::string_view name, const EffectiveConfig& config, bool is_sensitive,
                      bool is_read_only) {
  Json detail = Json::object();
  detail["name"] = name;
  // The member is left out, not written as null, when there is no value or it is sensitive.
  if (config.value && !is_sensitive) detail["value"] = *config.value;
  detail["source"] = config.source;
  // Judged by source, not by value: a parameter explicitly set to its default value still gives
  // false.
  detail["is_default"] = config.source == kDefaultConfig;
  detail["is_sensitive"] = is_sensitive;
  detail["is_read_only"] = is_read_only;
  return detail;
}

}  // namespace vn::sim
