#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "api/api_client.h"
#include "api/models/geo_cluster.h"
#include "api/models/geo_replicator.h"
#include "api/operation.h"
#include "core/result.h"

namespace vn::api {

/// The topic names of a --topics text: split at every comma, pieces kept as typed (blanks and
/// empty pieces included) and in order.
std::vector<std::string> SplitGeoReplicatorTopics(std::string_view topics);

/// POST /georeplication/destinationclusters/{id}/georeplicators: creates a geo-replicator of the
/// split `topics`, with the prefix and initial offset when not empty.
Result<Answer<GeoReplicatorDetail>> CreateGeoReplicator(const APIClient& api,
                                                        std::string_view cluster_id,
                                                        std::string_view topics,
                                                        const std::string& prefix,
                                                        const std::string& from, bool json);
/// PUT /georeplication/destinationclusters/{id}/georeplicators/{name}/status.
Status UpdateGeoReplicatorStatus(const APIClient& api, std::string_view cluster_id,
                                 std::string_view name, const std::string& status);
/// PATCH /georeplication/destinationclusters/{id}/georeplicators/{name}/topics with "ADD" or
/// "REMOVE" and the split `topics`.
Status UpdateGeoReplicatorTopics(const APIClient& api, std::string_view cluster_id,
                                 std::string_view name, const std::string& operation,
                                 std::string_view topics);
/// DELETE /georeplication/destinationclusters/{id}/georeplicators/{name}.
Status DeleteGeoReplicator(const APIClient& api, std::string_view cluster_id,
                           std::string_view name);

}  // namespace vn::api
