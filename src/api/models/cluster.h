#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "api/models/broker.h"
#include "api/models/config_detail.h"

namespace vn::api {

/// The cluster: its id, controller, brokers and cluster-wide configuration; each member may be
/// missing from the answer.
struct ClusterDetail {
  std::string id;
  Broker controller;
  std::vector<Broker> brokers;
  std::vector<ConfigDetail> configs;

  bool operator==(const ClusterDetail&) const = default;
};

/// The same answer read for its configuration (default parameters for brokers).
using ClusterConfigs = ClusterDetail;

void from_json(const nlohmann::json& json, ClusterDetail& cluster);
void to_json(nlohmann::ordered_json& json, const ClusterDetail& cluster);

}  // namespace vn::api
