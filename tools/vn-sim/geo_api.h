#pragma once

#include <array>
#include <string>
#include <string_view>

#include "vn-sim/api_error.h"
#include "vn-sim/model.h"

namespace vn::sim {

/// The connectors of one replication flow, by the suffix after the flow's name.
inline constexpr std::array<std::string_view, 3> kGeoConnectorSuffixes = {
    ".MirrorSourceConnector", ".MirrorCheckpointConnector", ".MirrorHeartbeatConnector"};

/// GET /georeplication/cluster: this instance's connection description, as reached at
/// `base_url`, for the replication user (whose password is made on first use).
Json ConnectionDescription(ClusterData& data, const std::string& base_url);

/// GET /georeplication/destinationclusters: the destination ids in order.
Json ListDestinations(const ClusterData& data);
/// GET /georeplication/destinationclusters/{id}: the destination with every connector of its
/// flows; 404 for an unknown id.
ApiResult<Json> DestinationDetail(const ClusterData& data, std::string_view id);
/// POST /georeplication/destinationclusters with a connection description (its seven members and
/// an optional skip_ssl_validation) or a REST API address and key: the new destination, whose id
/// comes from its address; 409 when it is registered already.
ApiResult<Json> AddDestination(ClusterData& data, const nlohmann::json& body);
/// DELETE /georeplication/destinationclusters/{id}: a destination that still has flows goes only
/// with `force` (409 otherwise), and its flows with it.
ApiResult<void> RemoveDestination(ClusterData& data, std::string_view id, bool force);

/// POST .../{id}/georeplicators: one flow per destination, of existing origin topics (404 for an
/// unknown one, 409 when the destination has a flow already).
ApiResult<Json> CreateReplicator(ClusterData& data, std::string_view id,
                                 const nlohmann::json& body);
/// PUT .../{id}/georeplicators/{name}/status: "PAUSED" or "RUNNING" for the flow (by its name) or
/// one connector (by its full name); "RESTART" leaves the status as it is.
ApiResult<void> SetReplicatorStatus(ClusterData& data, std::string_view id, std::string_view name,
                                    const nlohmann::json& body);
/// PATCH .../{id}/georeplicators/{name}/topics: "ADD" existing origin topics that the flow does
/// not copy yet, or "REMOVE" topics it copies; all or nothing.
ApiResult<void> UpdateReplicatorTopics(ClusterData& data, std::string_view id,
                                       std::string_view name, const nlohmann::json& body);
/// DELETE .../{id}/georeplicators/{name}: the flow with its three connectors.
ApiResult<void> DeleteReplicator(ClusterData& data, std::string_view id, std::string_view name);

}  // namespace vn::sim
