#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "api/models/json_members.h"

namespace vn::api {

/// One configuration parameter of a cluster, broker or topic (every member omitted when empty).
struct ConfigDetail {
  std::string name;
  std::string value;
  std::string source;
  bool is_default = false;
  bool is_sensitive = false;
  bool is_read_only = false;

  static constexpr auto kJsonFields =
      std::tuple{UnlessEmpty("name", &ConfigDetail::name),
                 UnlessEmpty("value", &ConfigDetail::value),
                 UnlessEmpty("source", &ConfigDetail::source),
                 UnlessEmpty("is_default", &ConfigDetail::is_default),
                 UnlessEmpty("is_sensitive", &ConfigDetail::is_sensitive),
                 UnlessEmpty("is_read_only", &ConfigDetail::is_read_only)};

  bool operator==(const ConfigDetail&) const = default;
};

/// A broker's configuration: the answer is an array of ConfigDetail.
using BrokerConfigs = std::vector<ConfigDetail>;

}  // namespace vn::api
