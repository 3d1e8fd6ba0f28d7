#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace vn::api {

/// One configuration parameter of a cluster, broker or topic (every member omitted when empty).
struct ConfigDetail {
  std::string name;
  std::string value;
  std::string source;
  bool is_default = false;
  bool is_sensitive = false;
  bool is_read_only = false;

  bool operator==(const ConfigDetail&) const = default;
};

void from_json(const nlohmann::json& json, ConfigDetail& config);
void to_json(nlohmann::ordered_json& json, const ConfigDetail& config);

/// A broker's configuration: the answer is an array of ConfigDetail.
using BrokerConfigs = std::vector<ConfigDetail>;

}  // namespace vn::api
