#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vn-sim/api_error.h"
#include "vn-sim/model.h"

namespace vn::sim {

/// Configuration sources, in Kafka's words.
inline constexpr std::string_view kDefaultConfig = "DEFAULT_CONFIG";
inline constexpr std::string_view kStaticBrokerConfig = "STATIC_BROKER_CONFIG";
inline constexpr std::string_view kDynamicBrokerConfig = "DYNAMIC_BROKER_CONFIG";
inline constexpr std::string_view kDynamicDefaultBrokerConfig = "DYNAMIC_DEFAULT_BROKER_CONFIG";
inline constexpr std::string_view kDynamicTopicConfig = "DYNAMIC_TOPIC_CONFIG";

/// One broker configuration parameter the simulator knows.
struct BrokerConfigDef {
  std::string_view name;
  std::optional<std::string_view> default_value;
  bool is_sensitive = false;
  bool is_read_only = false;
};

/// The broker parameters, sorted by name.
const std::vector<BrokerConfigDef>& BrokerConfigDefs();

/// A parameter's value as a broker sees it, with Kafka's precedence: per-broker dynamic, then
/// cluster-wide dynamic, then static, then the default. nullopt value: none (sensitive or unset).
struct EffectiveConfig {
  std::optional<std::string> value;
  std::string source;
};
EffectiveConfig EffectiveBrokerConfig(const ClusterData& data, const Broker& broker,
                                      const BrokerConfigDef& def);

/// One `ConfigDetail` record (name, value, source, is_default, is_sensitive, is_read_only); a
/// sensitive value is never written.
Json ConfigDetailJson(std::string_view name, const EffectiveConfig& config, bool is_sensitive,
                      bool is_read_only);

}  // namespace vn::sim
