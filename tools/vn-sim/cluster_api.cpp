/*
 * Answers the admin API's read-only questions about the cluster and its brokers as JSON. The two
 * broker calls first resolve the id from the path through the local FindBroker, which turns a bad
 * id into a 400 or 404, and then walk the table of known settings to work out each effective
 * value. ClusterDetail instead walks the stored dynamic defaults and looks up their flags in that
 * table. None of these functions changes the cluster data.
 */
#include "vn-sim/cluster_api.h"

#include "core/strings.h"
#include "vn-sim/broker_configs.h"

namespace vn::sim {

namespace {

Json BrokerJson(const Broker& broker) {
  Json record = Json::object();
  record["id"] = broker.id;
  record["host"] = broker.host;
  record["port"] = broker.port;
  if (!broker.rack.empty()) record["rack"] = broker.rack;
  return record;
}

ApiResult<const Broker*> FindBroker(const ClusterData& data, std::string_view id) {
  std::optional<long long> number = ParseInt(id);
  if (!number) return Refuse(400, "The broker id '" + std::string(id) + "' is not a number.");
  // The range is checked before narrowing: 4294967297 would otherwise turn into 1 and answer for
  // broker 1. Such an id gets the 404 below.
  const Broker* broker = *number >= INT32_MIN && *number <= INT32_MAX
                             ? data.FindBroker(static_cast<int>(*number))
                             : nullptr;
  if (!broker) return Refuse(404, "Broker " + std::to_string(*number) + " not found.");
  return broker;
}

}  // namespace

Json ClusterDetail(const ClusterData& data) {
  Json detail = Json::object();
  detail["id"] = data.cluster_id;
  // The member is left out when no broker has the controller's id.
  if (const Broker* controller = data.FindBroker(data.controller_id))
    detail["controller"] = BrokerJson(*controller);
  Json brokers = Json::array();
  for (const Broker& broker : data.brokers) brokers.push_back(BrokerJson(broker));
  detail["brokers"] = std::move(brokers);
  Json configs = Json::array();
  for (const auto& [name, value] : data.dynamic_broker_defaults) {
    // A stored name that the table does not know keeps both flags false and is still listed.
    bool sensitive = false, read_only = false;
    for (const BrokerConfigDef& def : BrokerConfigDefs()) {
      if (def.name != name) continue;
      sensitive = def.is_sensitive;
      read_only = def.is_read_only;
    }
    configs.push_back(ConfigDetailJson(name, {value, std::string(kDynamicDefaultBrokerConfig)},
                                       sensitive, read_only));
  }
  detail["configs"] = std::move(configs);
  return detail;
}

ApiResult<Json> BrokerDetail(const ClusterData& data, std::string_view id) {
  auto broker = FindBroker(data, id);
  if (!broker) return std::unexpected(broker.error());
  // The first star unwraps the result, the second follows the broker pointer, which is not null
  // once FindBroker has succeeded.
  Json detail = BrokerJson(**broker);
  Json configs = Json::array();
  for (const BrokerConfigDef& def : BrokerConfigDefs()) {
    EffectiveConfig config = EffectiveBrokerConfig(data, **broker, def);
    if (config.source != kDefaultConfig)
      configs.push_back(ConfigDetailJson(def.name, config, def.is_sensitive, def.is_read_only));
  }
  // Without any non-default setting the member is absent, whereas ClusterDetail writes an empty
  // array.
  if (!configs.empty()) detail["configs"] = std::move(configs);
  return detail;
}

ApiResult<Json> BrokerConfigs(const ClusterData& data, std::string_view id,
                              const NameFilter& filter, bool verbose) {
  auto broker = FindBroker(data, id);
  if (!broker) return std::unexpected(broker.error());
  Json configs = Json::array();
  for (const BrokerConfigDef& def : BrokerConfigDefs()) {
    if (!filter.Matches(def.name)) continue;
    Json record = ConfigDetailJson(def.name, EffectiveBrokerConfig(data, **broker, def),
                                   def.is_sensitive, def.is_read_only);
    if (!verbose) {
      record.erase("source");
      record.erase("is_read_only");
    }
    configs.push_back(std::move(record));
  }
  return configs;
}

}  // namespace vn::sim
