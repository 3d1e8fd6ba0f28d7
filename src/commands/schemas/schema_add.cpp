#include "api/rest_error.h"
#include "api/schema_registry/schema_registry.h"
#include "commands/schemas/schema_shared.h"
#include "commands/schemas/schemas_commands.h"
#include "i18n/i18n.h"
#include "log/vnlog.h"

namespace vn::commands {

Status SchemaAddCmd(CommandEnv& env) {
  std::optional<SchemaForRegistry> loaded = LoadSchemaForRegistry(env, "schema-add");
  if (!loaded) return {};
  const api::schemas::NewSchema& schema = loaded->schema;
  api::CallResult result;
  if (loaded->exists) {
    vnlog::Infof("Updating existing schema");
    api::schemas::NewVersion(env.api(), result, schema, /*test=*/false);
  } else {
    vnlog::Infof("Creating new schema");
    api::schemas::Create(env.api(), result, schema);
  }
  api::schemas::ArtifactVersion added = DecodeAnswer(result, api::schemas::DecodeArtifactVersion);
  if (result.Err) {
    vnlog::Errorf("Error %s", {result.Err->message});
    ReportApiFailure(env.ui, *result.Err);
    if (api::IsRestError(*result.Err, 404)) {
      env.ui.Failed(T("SCHEMA_ADD_NOT_FOUND", {{"Name", schema.Name}}));
    }
    env.ui.Failed(T("SCHEMA_ADD_FAIL", {{"Version", schema.Version}, {"Name", schema.Name}}));
    return {};
  }
  if (loaded->config.Json) {
    PrintJson(env.ui, AnswerText(result));
    return {};
  }
  showInfo(env.ui, {added}, added.ID);
  env.ui.Print("");
  env.ui.Print(T("SCHEMA_ADD_OK", {{"Version", ui::EntityNameColor(schema.Version)},
                                   {"Name", ui::EntityNameColor(schema.Name)}}));
  env.ui.Ok();
  return {};
}

}  // namespace vn::commands
