#include "api/geo_clusters_api.h"
#include "commands/geo/geo_commands.h"
#include "commands/geo/geo_output.h"
#include "core/base64.h"
#include "i18n/i18n.h"

namespace vn::commands {

Status GeoClusterRemoveCmd(CommandEnv& env) {
  auto config = DestinationConfig(env);
  if (!config) return Fail(config.error());
  if (Status removed = api::RemoveGeoCluster(env.api(), config->Destination, config->Force);
      !removed) {
    return ApiFailure(removed.error());
  }
  env.ui.Ok();
  return {};
}

Status GeoClusterConnectCmd(CommandEnv& env) {
  auto config = CommandConfig(env);
  if (!config) return Fail(config.error());
  if (!config->OperatorBased) return Fail(T("v10_0_AND_LATER_COMMAND_SUPPORTED"));
  auto description = api::GetGeoClusterConn(env.api());
  if (!description) return ApiFailure(description.error());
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
