#include "api/rest_error.h"
#include "api/schema_registry/schema_registry.h"
#include "commands/common/trace_setup.h"
#include "commands/schemas/schema_shared.h"
#include "commands/schemas/schemas_commands.h"
#include "i18n/i18n.h"
#include "log/vnlog.h"

namespace vn::commands {

Status SchemaRemoveCmd(CommandEnv& env) {
  std::optional<config::Config> config = LoadRegistryConfig(env);
  if (!config) return {};
  StartTrace(
      env, "schema-remove", "schema-remove", config->Trace,
      {{"name", config->Name}, {"trace", config->Trace}, {"force", BoolText(config->Force)}});
  if (!RequireSchemaName(env, *config)) return {};
  const std::string& name = config->Name;
  vnlog::Infof("Schema name to remove : %s", {name});
  if (!config->Force) {
    Result<bool> confirmed =
        env.ui.Confirm("%s", {T("SCHEMA_REMOVE_ALL_CONFIRM", {{"Name", name}})});
    if (!confirmed || !*confirmed) {
      env.ui.Warn("%s", {T("DELETE_CANCELED")});
      return {};
    }
  }
  api::CallResult result = api::schemas::Delete(env.api(), name);
  if (!result.Err) {
    env.ui.Print(T("SCHEMA_REMOVE_ALL_COMPLETE", {{"Name", name}}));
    env.ui.Ok();
    return {};
  }
  vnlog::Errorf("Error %s", {result.Err->message});
  if (api::IsRestError(*result.Err, 404)) {
    env.ui.Failed(T("SCHEMA_NOT_FOUND", {{"Name", name}}));
  } else {
    ReportApiFailure(env.ui, *result.Err);
  }
  return {};
}

}  // namespace vn::commands
