#include "api/geo_clusters_api.h"
#include "commands/geo/geo_commands.h"
#include "commands/geo/geo_output.h"
#include "commands/geo/geo_rules.h"
#include "i18n/i18n.h"

namespace vn::commands {

Status GeoClustersCmd(CommandEnv& env) {
  auto config = CommandConfig(env);
  if (!config) return Fail(config.error());
  auto clusters = api::GeoClusters(env.api(), config->Json);
  if (!clusters) return ApiFailure(clusters.error());
  if (config->Json) {
    PrintJson(env.ui, clusters->json);
    return {};
  }
  ui::Table table = env.ui.Table({T("GEOCLUSTERS_TABLE_HEADER")});
  for (const std::string& id : clusters->value) table.Add({id});
  table.Print();
  env.ui.Ok();
  return {};
}

Status GeoClusterCmd(CommandEnv& env) {
  auto config = DestinationConfig(env);
  if (!config) return Fail(config.error());
  if (config->Json) {
    // The answer goes out as it arrives: one of many replicated topics is never held.
    Status streamed =
        api::StreamGeoClusterJson(env.api(), config->Destination, JsonAsReceived(env.ui));
    if (!streamed) return ApiFailure(streamed.error());
    PrintJson(env.ui, "");
    return {};
  }
  auto cluster = api::GetGeoCluster(env.api(), config->Destination, false);
  if (!cluster) return ApiFailure(cluster.error());
  const api::GeoClusterDetail& detail = cluster->value;
  env.ui.Print(T("GEOCLUSTER_HEADER"), {detail.id});
  ui::Table summary =
      env.ui.Table({T("GEOCLUSTER_HDR_CLUSTER_ID"), T("GEOCLUSTER_HDR_CLUSTER_NAME"),
                    T("GEOCLUSTER_HDR_API_URL"), T("GEOCLUSTER_HDR_SKIP_SSL")});
  summary.Add(
      {detail.id, detail.name, detail.api_address, detail.skip_ssl_validation ? "true" : "false"});
  summary.Print();
  env.ui.Print("");
  PrintGeoReplicatorTables(env.ui, "GEOCLUSTER_REPLS_HEADER",
                           ShownGeoReplicators(detail.georeplicators, config->OperatorBased));
  env.ui.Ok();
  return {};
}

}  // namespace vn::commands
