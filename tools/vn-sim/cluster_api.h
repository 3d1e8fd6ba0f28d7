#pragma once

#include <string_view>

#include "vn-sim/api_error.h"
#include "vn-sim/model.h"
#include "vn-sim/name_filter.h"

namespace vn::sim {

/// GET /admin/cluster: id, controller, brokers and the cluster-wide dynamic configuration.
Json ClusterDetail(const ClusterData& data);
/// GET /admin/brokers/{id}: the `BrokerDetail` record with the broker's non-default settings.
ApiResult<Json> BrokerDetail(const ClusterData& data, std::string_view id);
/// GET /admin/brokers/{id}/configs: every parameter whose name passes the filter; without
/// `verbose` each record holds only name, value, is_default and is_sensitive.
ApiResult<Json> BrokerConfigs(const ClusterData& data, std::string_view id,
                              const NameFilter& filter, bool verbose);

}  // namespace vn::sim
