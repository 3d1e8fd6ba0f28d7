/*
 * Registers a schema file: as a new version when the registry already knows the name, as a new
 * schema otherwise. LoadSchemaForRegistry does the preparation and settles which of the two calls
 * is made. Both leave their result in one answer, so decoding, failure handling and output are
 * shared.
 */
#include "api/rest_error.h"
#include "api/schema_registry/schema_registry.h"
#include "commands/schemas/schema_shared.h"
#include "commands/schemas/schemas_commands.h"
#include "i18n/i18n.h"
#include "log/vnlog.h"

namespace vn::commands {

Status SchemaAddCmd(CommandEnv& env) {
  Result<SchemaForRegistry> loaded = LoadSchemaForRegistry(env, "schema-add");
  if (!loaded) return Fail(loaded.error());
  const api::schemas::NewSchema& schema = loaded->schema;
  Result<api::RawAnswer> answer;
  if (loaded->exists) {
    vnlog::Infof("Updating existing schema");
    answer = api::schemas::NewVersion(env.api(), schema, /*test=*/false);
  } else {
    vnlog::Infof("Creating new schema");
    answer = api::schemas::Create(env.api(), schema);
  }
  Result<api::schemas::ArtifactVersion> added =
      DecodeAnswer(answer, api::schemas::DecodeArtifactVersion);
  if (!added) {
    // The API failure, what a 404 means, then that nothing was added.
    vnlog::Errorf("Error %s", {added.error().message});
    ReportFailure(env, ApiFailure(added.error()));
    // The name can be unknown here even though the existence check passed, since that was a
    // separate, earlier request.
    if (api::IsRestError(added.error(), 404)) {
      ReportFailure(env, Fail(T("SCHEMA_ADD_NOT_FOUND", {{"Name", schema.Name}})));
    }
    return Fail(T("SCHEMA_ADD_FAIL", {{"Version", schema.Version}, {"Name", schema.Name}}));
  }
  // Reading answer is valid here, because DecodeAnswer succeeds only when the call itself did.
  if (loaded->config.Json) {
    PrintJson(env.ui, answer->body);
    return {};
  }
  // A one-element list makes the added version the latest one in the report.
  showInfo(env.ui, {*added}, added->ID);
  env.ui.Print("");
  env.ui.Print(T("SCHEMA_ADD_OK", {{"Version", ui::EntityNameColor(schema.Version)},
                                   {"Name", ui::EntityNameColor(schema.Name)}}));
  env.ui.Ok();
  return {};
}

}  // namespace vn::commands
