#include "api/rest_error.h"
#include "api/schema_registry/schema_registry.h"
#include "commands/schemas/schema_shared.h"
#include "commands/schemas/schemas_commands.h"
#include "i18n/i18n.h"
#include "log/vnlog.h"

namespace vn::commands {

Status SchemaVerifyCmd(CommandEnv& env) {
  std::optional<SchemaForRegistry> loaded = LoadSchemaForRegistry(env, "schema-verify");
  if (!loaded) return {};
  const api::schemas::NewSchema& schema = loaded->schema;
  if (!loaded->exists) {
    env.ui.Failed(T("SCHEMA_ADD_NOT_FOUND", {{"Name", schema.Name}}));
    return {};
  }
  vnlog::Infof("Verifying existing schema");
  api::CallResult result;
  api::schemas::NewVersion(env.api(), result, schema, /*test=*/true);
  if (!result.Err) {
    env.ui.Print(T("SCHEMA_VERIFY_VERSION_COMPLETE", {{"Name", schema.Name}}));
    env.ui.Ok();
    return {};
  }
  vnlog::Errorf("Error %s", {result.Err->message});
  ReportApiFailure(env.ui, *result.Err);
  if (api::IsRestError(*result.Err, 404)) {
    env.ui.Failed(T("SCHEMA_ADD_NOT_FOUND", {{"Name", schema.Name}}));
  }
  return {};
}

}  // namespace vn::commands
