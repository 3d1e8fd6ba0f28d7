#pragma once

#include <string>

#include "api/api_client.h"
#include "api/models/broker.h"
#include "api/models/cluster.h"
#include "api/models/config_detail.h"
#include "api/operation.h"
#include "core/result.h"

namespace vn::api {

/// GET /admin/cluster: the cluster's details (or, with `json`, the answer text).
Result<Answer<ClusterDetail>> GetCluster(const APIClient& api, bool json);
/// GET /admin/cluster, read for its configuration entries.
Result<Answer<ClusterConfigs>> GetClusterConfig(const APIClient& api, bool json);
/// GET /admin/brokers/{id}: one broker with its configuration.
Result<Answer<BrokerDetail>> GetBroker(const APIClient& api, long long broker_id, bool json);
/// GET /admin/brokers/{id}/configs with `config_filter` (when not empty) and `verbose=true`
/// (when verbose); the filter is the server's to match.
Result<Answer<BrokerConfigs>> GetBrokerConfig(const APIClient& api, long long broker_id,
                                              const std::string& filter, bool verbose, bool json);

}  // namespace vn::api
