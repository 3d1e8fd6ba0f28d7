/*
 * Wraps the cluster and broker GETs: each function builds an address and lets Call's template
 * argument choose the type the answer is read into.
 */
#include "api/cluster_api.h"

#include "rest/request.h"

namespace vn::api {

namespace {

std::string BrokerPath(long long broker_id) {
  return "/admin/brokers/" + std::to_string(broker_id);
}

}  // namespace

Result<Answer<ClusterDetail>> GetCluster(const APIClient& api, bool json) {
  return Call<ClusterDetail>(api, rest::GetRequest(api.Url("/admin/cluster")), json);
}

// Same address as GetCluster; the type argument alone makes this read the configuration entries.
Result<Answer<ClusterConfigs>> GetClusterConfig(const APIClient& api, bool json) {
  return Call<ClusterConfigs>(api, rest::GetRequest(api.Url("/admin/cluster")), json);
}

Result<Answer<BrokerDetail>> GetBroker(const APIClient& api, long long broker_id, bool json) {
  return Call<BrokerDetail>(api, rest::GetRequest(api.Url(BrokerPath(broker_id))), json);
}

Result<Answer<BrokerConfigs>> GetBrokerConfig(const APIClient& api, long long broker_id,
                                              const std::string& filter, bool verbose, bool json) {
  rest::Request request = rest::GetRequest(api.Url(BrokerPath(broker_id) + "/configs"));
  // Broker 3, verbose, with filter "log" asks /admin/brokers/3/configs with verbose=true and
  // config_filter=log.
  if (verbose) request.Query("verbose", "true");
  if (!filter.empty()) request.Query("config_filter", filter);
  return Call<BrokerConfigs>(api, request, json);
}

}  // namespace vn::api
