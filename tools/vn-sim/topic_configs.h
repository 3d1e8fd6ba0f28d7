#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "vn-sim/api_error.h"
#include "vn-sim/model.h"

namespace vn::sim {

enum class ConfigType { kBoolean, kInt, kLong, kDouble, kString, kList };

/// One topic configuration parameter the simulated brokers accept.
struct TopicConfigDef {
  std::string_view name;
  ConfigType type;
  std::string_view default_value;
  /// Broker parameter whose value is the topic default, when there is one.
  std::string_view broker_synonym;
  /// Lower bound of numbers (ignored when has_min is false), upper bound of ratios.
  bool has_min = false;
  double min = 0;
  double max = 0;
  /// Accepted texts of a kString or the items of a kList; empty: any text.
  std::vector<std::string_view> allowed;
};

/// The topic parameters, sorted by name.
const std::vector<TopicConfigDef>& TopicConfigDefs();
const TopicConfigDef* FindTopicConfig(std::string_view name);

/// Checks a name and value as a broker would: "Unknown topic config name: x", "Invalid value v
/// for configuration x: ...".
ApiResult<void> ValidateTopicConfig(std::string_view name, std::string_view value);

/// The value a topic has for a parameter: its own override, else the default it inherits.
std::string TopicConfigValue(const ClusterData& data, const Topic& topic,
                             const TopicConfigDef& def);

/// Every parameter of the topic as `ConfigDetail` records, sorted by name.
Json TopicConfigDetails(const ClusterData& data, const Topic& topic);

/// The rules that involve more than one parameter (tiered storage), checked on the settings a
/// change would leave (`after`) against those before it (`before`, the same topic before).
ApiResult<void> CheckTopicConfigCombination(const ClusterData& data, const Topic* before,
                                            const Topic& after);

}  // namespace vn::sim
