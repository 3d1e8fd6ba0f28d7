#pragma once

#include <string>

#include "commands/common/command_env.h"

namespace vn::commands {

/// `geo-clusters`: the destination cluster ids.
void GeoClustersCmd(CommandEnv& env);
/// `geo-cluster`: one destination with its geo-replicators and their topics.
void GeoClusterCmd(CommandEnv& env);
/// `geo-cluster-add`: registers a destination, from a connection string on operator-based
/// instances, otherwise from a REST API address and key.
void GeoClusterAddCmd(CommandEnv& env);
/// `geo-cluster-remove`: removes a destination.
void GeoClusterRemoveCmd(CommandEnv& env);
/// `geo-cluster-connect`: this cluster's connection string, for `geo-cluster-add` on an origin.
void GeoClusterConnectCmd(CommandEnv& env);

/// `geo-replicator-create`: a geo-replicator of the given topics to a destination.
void GeoReplicatorCreateCmd(CommandEnv& env);
/// `geo-replicator-pause` and `geo-replicator-resume`.
void GeoReplicatorPauseCmd(CommandEnv& env);
void GeoReplicatorResumeCmd(CommandEnv& env);
/// `geo-replicator-restart`: restarts one connector of a geo-replicator.
void GeoReplicatorRestartCmd(CommandEnv& env);
/// `geo-replicator-delete`.
void GeoReplicatorDeleteCmd(CommandEnv& env);
/// `geo-replicator-topics-add` and `geo-replicator-topics-remove`: topics added to or removed
/// from a geo-replicator.
void GeoReplicatorTopicsAddCmd(CommandEnv& env);
void GeoReplicatorTopicsRemoveCmd(CommandEnv& env);

}  // namespace vn::commands
