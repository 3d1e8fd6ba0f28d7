#pragma once

#include <map>
#include <string>
#include <vector>

namespace vn::sim {

/// One replication flow to a destination. The operator runs it as three connectors, named after
/// the flow with the suffixes of kGeoConnectorSuffixes; each has its own status.
struct GeoReplication {
  std::string name;
  /// Origin topic names in the order they were added.
  std::vector<std::string> topics;
  /// Prefix of the destination topic names ("origin." when none was asked for).
  std::string prefix;
  std::string initial_offset;
  /// Status by connector suffix: "RUNNING" or "PAUSED".
  std::map<std::string, std::string> status;
};

/// A registered destination cluster with its replication flows.
struct DestinationCluster {
  std::string id;
  std::string name;
  std::string api_address;
  bool skip_ssl_validation = false;
  std::vector<GeoReplication> replications;
};

/// The geo-replication side of the simulated instance.
struct GeoReplicationData {
  std::map<std::string, DestinationCluster> destinations;
  /// The password of the replication user that this instance's connection description hands
  /// out; made on first use, never built in.
  std::string replication_password;
};

}  // namespace vn::sim
