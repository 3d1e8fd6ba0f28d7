#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/models/geo_cluster.h"

namespace vn::commands {

/// A geo-replicator as `geo-cluster` shows it: the name shown and the server's record.
struct ShownGeoReplicator {
  std::string name;
  const api::GeoReplicatorDetail* detail = nullptr;
};

/// The geo-replicators `geo-cluster` shows, in the order received. An operator-based instance
/// lists each replication as several connectors: only its ".MirrorSourceConnector" is shown,
/// under the name without that suffix. Other instances show every geo-replicator by its name.
std::vector<ShownGeoReplicator> ShownGeoReplicators(
    const std::vector<api::GeoReplicatorDetail>& replicators, bool operator_based);

/// Whether a destination's REST API address is an absolute http or https address (scheme in any
/// letter case) with a host.
bool IsValidRestApiUrl(std::string_view address);

/// Whether `from` is a starting point a geo-replicator accepts: "earliest" or "latest" in any
/// letter case, or empty for the server's default.
bool IsKnownInitialOffset(std::string_view from);

/// The connector `geo-replicator-restart` targets: `name`, a dot and the connector
/// ("MirrorSourceConnector" when empty); nothing for a connector other than
/// "MirrorSourceConnector" or "MirrorCheckpointConnector" written exactly so.
std::optional<std::string> RestartTarget(std::string_view name, std::string_view connector);

}  // namespace vn::commands
