#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "api/models/config_detail.h"

namespace vn::api {

/// One broker of the cluster (rack omitted when empty).
struct Broker {
  long long id = 0;
  std::string host;
  long long port = 0;
  std::string rack;

  bool operator==(const Broker&) const = default;
};

/// One broker with its configuration (rack and configs omitted when empty).
struct BrokerDetail {
  long long id = 0;
  std::string host;
  long long port = 0;
  std::string rack;
  std::vector<ConfigDetail> configs;

  bool operator==(const BrokerDetail&) const = default;
};

void from_json(const nlohmann::json& json, Broker& broker);
void to_json(nlohmann::ordered_json& json, const Broker& broker);
void from_json(const nlohmann::json& json, BrokerDetail& broker);
void to_json(nlohmann::ordered_json& json, const BrokerDetail& broker);

}  // namespace vn::api
