#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "api/models/config_detail.h"
#include "api/models/json_members.h"

namespace vn::api {

/// One broker of the cluster (rack omitted when empty).
struct Broker {
  long long id = 0;
  std::string host;
  long long port = 0;
  std::string rack;

  static constexpr auto kJsonFields =
      std::tuple{Always("id", &Broker::id), Always("host", &Broker::host),
                 Always("port", &Broker::port), UnlessEmpty("rack", &Broker::rack)};

  bool operator==(const Broker&) const = default;
};

/// One broker with its configuration (rack and configs omitted when empty).
struct BrokerDetail {
  long long id = 0;
  std::string host;
  long long port = 0;
  std::string rack;
  std::vector<ConfigDetail> configs;

  static constexpr auto kJsonFields =
      std::tuple{Always("id", &BrokerDetail::id), Always("host", &BrokerDetail::host),
                 Always("port", &BrokerDetail::port), UnlessEmpty("rack", &BrokerDetail::rack),
                 UnlessEmpty("configs", &BrokerDetail::configs)};

  bool operator==(const BrokerDetail&) const = default;
};

}  // namespace vn::api
