#include "api/geo_clusters_api.h"
#include "commands/geo/geo_commands.h"
#include "commands/geo/geo_output.h"
#include "core/base64.h"
#include "i18n/i18n.h"

namespace vn::commands {

Status GeoClusterRemoveCmd(CommandEnv& env) {
  std::optional<config::Config> config = LoadDestinationConfig(env);
  if (!config) return {};
  if (Status removed = api::RemoveGeoCluster(env.api(), config->Destination, config->Force);
      !removed) {
    ReportApiFailure(env.ui, removed.error());
    return {};
  }
  env.ui.Ok();
  return {};
}

Status GeoClusterConnectCmd(CommandEnv& env) {
  std::optional<config::Config> config = LoadConfig(env);
  if (!config) return {};
  if (!config->OperatorBased) {
    env.ui.Failed(T("v10_0_AND_LATER_COMMAND_SUPPORTED"));
    return {};
  }
  auto description = api::GetGeoClusterConn(env.api());
  if (!description) {
    ReportApiFailure(env.ui, description.error());
    return {};
  }
  if (config->Json) {
    PrintJson(env.ui, *description);
    return {};
  }
  // The string carries the destination's credentials: it is shown for the user to pass on and
  // kept nowhere.
  env.ui.Print(T("GEOCLUSTER-CONN_SUCCESS"), {env.cli_name, Base64Encode(*description)});
  env.ui.Ok();
  return {};
}

}  // namespace vn::commands
