/*
 * Shows the cluster with its brokers and dynamic configuration, or the configuration alone.
 * ClusterCmd prints the answer's own JSON text when JSON is asked for, while ClusterConfigCmd
 * builds its JSON from the decoded record. Both treat an empty configuration as a normal result
 * with a message of its own, not as a failure.
 */
#include <string>

#include "api/cluster_api.h"
#include "commands/cluster/cluster_commands.h"
#include "commands/cluster/config_table.h"
#include "core/json_writer.h"
#include "i18n/i18n.h"

namespace vn::commands {

Status ClusterCmd(CommandEnv& env) {
  auto config = CommandConfig(env);
  if (!config) return Fail(config.error());
  // The command takes no positional arguments; one is refused before any request is sent.
  if (env.cli.NArg() > 0) return IncorrectUsage();
  auto cluster = api::GetCluster(env.api(), config->Json);
  if (!cluster) return ApiFailure(cluster.error());
  if (config->Json) {
    PrintJson(env.ui, cluster->json);
    return {};
  }
  const api::ClusterDetail& detail = cluster->value;

  env.ui.Print(T("CLUSTER_HEADER"));
  ui::Table summary = env.ui.Table({T("CLUSTER_ID_HEADER"), T("CLUSTER_CONTROLLER_HEADER")});
  summary.Add({detail.id, std::to_string(detail.controller.id)});
  summary.Print();

  env.ui.Print(T("CLUSTER_BROKERS_HEADER"));
  ui::Table brokers =
      env.ui.Table({T("CLUSTER_BROKERS_ID_HEADER"), T("CLUSTER_BROKERS_HOST_HEADER"),
                    T("CLUSTER_BROKERS_PORT_HEADER"), T("CLUSTER_BROKERS_RACK_HEADER")});
  for (const api::Broker& broker : detail.brokers) {
    brokers.Add({std::to_string(broker.id), broker.host, std::to_string(broker.port), broker.rack});
  }
  brokers.Print();

  // The id and broker tables are already printed here, so an empty configuration only replaces the
  // last table with a message.
  if (detail.configs.empty()) {
    // No "OK" here: the cluster has nothing more to show.
    env.ui.Print(T("NO_DYNAMIC_CONFIGS"));
    return {};
  }
  env.ui.Print(T("CLUSTER_CONFIGS_HEADER"));
  PrintConfigTable(env.ui, detail.configs);
  env.ui.Ok();
  return {};
}

Status ClusterConfigCmd(CommandEnv& env) {
  auto config = CommandConfig(env);
  if (!config) return Fail(config.error());
  // The JSON output is the configuration array alone, so the record is always decoded.
  auto cluster = api::GetClusterConfig(env.api(), false);
  if (!cluster) return ApiFailure(cluster.error());
  const std::vector<api::ConfigDetail>& configs = cluster->value.configs;
  if (config->Json) {
    // Starts as JSON null and becomes an array only when there are entries, so an empty
    // configuration is printed as null and not as []. A script that reads the output depends on
    // this difference.
    nlohmann::ordered_json array = nullptr;
    if (!configs.empty()) array = configs;
    Result<std::string> text = WriteJson(array);
    if (!text) return Fail(T("CONFIG_PROBLEM", {{"Error", text.error().message}}));
    PrintJson(env.ui, *text);
    return {};
  }
  if (configs.empty()) {
    env.ui.Print(T("CLUSTER-CONFIG_NO_OVERRIDES"));
  } else {
    env.ui.Print(T("CLUSTER-CONFIG_CONFIG_HEADER"));
    PrintConfigTable(env.ui, configs);
  }
  env.ui.Ok();
  return {};
}

}  // namespace vn::commands
