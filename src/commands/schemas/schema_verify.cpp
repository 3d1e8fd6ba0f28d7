/*
 * Asks the registry whether a schema file would be accepted as a new version of a schema it
 * already knows. The file is loaded just as for adding, but the version call is made in test mode.
 */
#include "api/rest_error.h"
#include "api/schema_registry/schema_registry.h"
#include "commands/schemas/schema_shared.h"
#include "commands/schemas/schemas_commands.h"
#include "i18n/i18n.h"
#include "log/vnlog.h"

namespace vn::commands {

Status SchemaVerifyCmd(CommandEnv& env) {
  Result<SchemaForRegistry> loaded = LoadSchemaForRegistry(env, "schema-verify");
  if (!loaded) return Fail(loaded.error());
  const api::schemas::NewSchema& schema = loaded->schema;
  // There is no existing schema to test against, so the version call is skipped.
  if (!loaded->exists) return Fail(T("SCHEMA_ADD_NOT_FOUND", {{"Name", schema.Name}}));
  vnlog::Infof("Verifying existing schema");
  Result<api::RawAnswer> checked = api::schemas::NewVersion(env.api(), schema, /*test=*/true);
  if (checked) {
    env.ui.Print(T("SCHEMA_VERIFY_VERSION_COMPLETE", {{"Name", schema.Name}}));
    env.ui.Ok();
    return {};
  }
  vnlog::Errorf("Error %s", {checked.error().message});
  // A 404 prints the API failure first and then returns the explanation that names the schema.
  if (!api::IsRestError(checked.error(), 404)) return ApiFailure(checked.error());
  ReportFailure(env, ApiFailure(checked.error()));
  return Fail(T("SCHEMA_ADD_NOT_FOUND", {{"Name", schema.Name}}));
}

}  // namespace vn::commands
