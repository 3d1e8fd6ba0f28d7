#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "api/models/broker.h"
#include "api/models/config_detail.h"
#include "api/models/json_members.h"

namespace vn::api {

/// The cluster: its id, controller, brokers and cluster-wide configuration; each member may be
/// missing from the answer.
struct ClusterDetail {
  std::string id;
  Broker controller;
  std::vector<Broker> brokers;
  std::vector<ConfigDetail> configs;

  static constexpr auto kJsonFields = std::tuple{
      UnlessEmpty("id", &ClusterDetail::id), UnlessEmpty("controller", &ClusterDetail::controller),
      UnlessEmpty("brokers", &ClusterDetail::brokers),
      UnlessEmpty("configs", &ClusterDetail::configs)};

  bool operator==(const ClusterDetail&) const = default;
};

/// The same answer read for its configuration (default parameters for brokers).
using ClusterConfigs = ClusterDetail;

}  // namespace vn::api
