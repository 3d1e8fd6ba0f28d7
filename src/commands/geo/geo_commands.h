#pragma once

#include <string>

#include "commands/common/command_env.h"

namespace vn::commands {

/// `geo-clusters`: the destination cluster ids.
Status GeoClustersCmd(CommandEnv& env);
/// `geo-cluster`: one destination with its geo-replicators and their topics.
Status GeoClusterCmd(CommandEnv& env);
/// `geo-cluster-add`: registers a destination, from a connection string on operator-based
/// instances, otherwise from a REST API address and key.
Status GeoClusterAddCmd(CommandEnv& env);
/// `geo-cluster-remove`: removes a destination.
Status GeoClusterRemoveCmd(CommandEnv& env);
/// `geo-cluster-connect`: this cluster's connection string, for `geo-cluster-add` on an origin.
Status GeoClusterConnectCmd(CommandEnv& env);

/// `geo-replicator-create`: a geo-replicator of the given topics to a destination.
Status GeoReplicatorCreateCmd(CommandEnv& env);
/// `geo-replicator-pause` and `geo-replicator-resume`.
Status GeoReplicatorPauseCmd(CommandEnv& env);
Status GeoReplicatorResumeCmd(CommandEnv& env);
/// `geo-replicator-restart`: restarts one connector of a geo-replicator.
Status GeoReplicatorRestartCmd(CommandEnv& env);
/// `geo-replicator-delete`.
Status GeoReplicatorDeleteCmd(CommandEnv& env);
/// `geo-replicator-topics-add` and `geo-replicator-topics-remove`: topics added to or removed
/// from a geo-replicator.
Status GeoReplicatorTopicsAddCmd(CommandEnv& env);
Status GeoReplicatorTopicsRemoveCmd(CommandEnv& env);

}  // namespace vn::commands
