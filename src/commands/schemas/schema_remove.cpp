/*
 * Deletes a schema with all its versions. The name is settled and checked for emptiness before the
 * question is put, and the question before the delete call, so an early return leaves the registry
 * untouched.
 */
#include "api/rest_error.h"
#include "api/schema_registry/schema_registry.h"
#include "commands/common/trace_setup.h"
#include "commands/schemas/schema_shared.h"
#include "commands/schemas/schemas_commands.h"
#include "i18n/i18n.h"
#include "log/vnlog.h"

namespace vn::commands {

Status SchemaRemoveCmd(CommandEnv& env) {
  Result<config::Config> config = LoadRegistryConfig(env);
  if (!config) return Fail(config.error());
  StartTrace(
      env, "schema-remove", "schema-remove", config->Trace,
      {{"name", config->Name}, {"trace", config->Trace}, {"force", BoolText(config->Force)}});
  if (Status named = RequireSchemaName(env, *config); !named) return named;
  const std::string& name = config->Name;
  vnlog::Infof("Schema name to remove : %s", {name});
  if (!config->Force) {
    Result<bool> confirmed =
        env.ui.Confirm("%s", {T("SCHEMA_REMOVE_ALL_CONFIRM", {{"Name", name}})});
    // A failed prompt cancels just as a refusal does, and the command still returns success.
    if (!confirmed || !*confirmed) {
      env.ui.Warn("%s", {T("DELETE_CANCELED")});
      return {};
    }
  }
  Status removed = api::schemas::Delete(env.api(), name);
  if (removed) {
    env.ui.Print(T("SCHEMA_REMOVE_ALL_COMPLETE", {{"Name", name}}));
    env.ui.Ok();
    return {};
  }
  vnlog::Errorf("Error %s", {removed.error().message});
  // A 404 is put in terms of the schema's name; any other failure is passed on as an API failure.
  if (api::IsRestError(removed.error(), 404)) return Fail(T("SCHEMA_NOT_FOUND", {{"Name", name}}));
  return ApiFailure(removed.error());
}

}  // namespace vn::commands
