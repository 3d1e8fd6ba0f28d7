#include "api/geo_replicators_api.h"
#include "commands/geo/geo_commands.h"
#include "commands/geo/geo_output.h"
#include "commands/geo/geo_rules.h"
#include "i18n/i18n.h"

namespace vn::commands {

Status GeoReplicatorCreateCmd(CommandEnv& env) {
  auto config = CommandConfig(env);
  if (!config) return Fail(config.error());
  if (Status given = CheckGeoReplicatorFlags(*config, {GeoFlag::kDestination, GeoFlag::kTopics});
      !given) {
    return given;
  }
  if (!IsKnownInitialOffset(config->From)) return Fail(T("GEOREPLICATOR_ARG_UNKNOWN_FROM"));
  // The starting point goes out as typed: the server reads it in any letter case.
  auto created = api::CreateGeoReplicator(env.api(), config->Destination, config->Topics,
                                          config->Prefix, config->From, config->Json);
  if (!created) return ApiFailure(created.error());
  if (config->Json) {
    PrintJson(env.ui, created->json);
    return {};
  }
  const api::GeoReplicatorDetail& detail = created->value;
  PrintGeoReplicatorTables(env.ui, "GEOREPLICATOR_DETAIL_HEADER", {{detail.name, &detail}});
  env.ui.Ok();
  return {};
}

}  // namespace vn::commands
