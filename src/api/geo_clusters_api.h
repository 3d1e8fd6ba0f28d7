#pragma once

#include <string>
#include <string_view>

#include "api/api_client.h"
#include "api/models/geo_cluster.h"
#include "api/operation.h"
#include "core/result.h"

namespace vn::api {

/// GET /georeplication/destinationclusters: the destination cluster ids.
Result<Answer<GeoClusterList>> GeoClusters(const APIClient& api, bool json);
/// GET /georeplication/destinationclusters/{id}: one destination with its geo-replicators.
Result<Answer<GeoClusterDetail>> GetGeoCluster(const APIClient& api, std::string_view cluster_id,
                                               bool json);
/// GetGeoCluster with json: the answer's body handed to `sink` piece by piece as it arrives (only
/// a successful answer's: a refusal is reported as by GetGeoCluster).
Status StreamGeoClusterJson(const APIClient& api, std::string_view cluster_id, rest::BodySink sink);
/// POST /georeplication/destinationclusters with a REST API address and key: the new
/// destination's id (or, with `json`, the answer text).
Result<Answer<std::string>> AddGeoCluster(const APIClient& api, const std::string& name,
                                          const std::string& api_address,
                                          const std::string& api_key, bool skip_ssl_validation,
                                          bool json);
/// POST /georeplication/destinationclusters with a connection description, skip_ssl_validation
/// set from `skip_ssl_validation`: as AddGeoCluster.
Result<Answer<std::string>> AddGeoClusterConn(const APIClient& api, GeoClusterAddConn add,
                                              bool skip_ssl_validation, bool json);
/// DELETE /georeplication/destinationclusters/{id}, with force=true only when `force`.
Status RemoveGeoCluster(const APIClient& api, std::string_view cluster_id, bool force);
/// GET /georeplication/cluster: this cluster's connection description, the bytes as received.
Result<std::string> GetGeoClusterConn(const APIClient& api);

}  // namespace vn::api
