#include "api/geo_replicators_api.h"
#include "commands/geo/geo_commands.h"
#include "commands/geo/geo_output.h"
#include "commands/geo/geo_rules.h"
#include "i18n/i18n.h"

namespace vn::commands {

namespace {

// Pause and resume: the status asked for the geo-replicator named exactly as given.
Status ChangeStatus(CommandEnv& env, const std::string& status, std::string_view success_id) {
  auto config = CommandConfig(env);
  if (!config) return Fail(config.error());
  if (Status given = CheckGeoReplicatorFlags(*config, {GeoFlag::kDestination, GeoFlag::kName});
      !given) {
    return given;
  }
  return ReportGeoChange(
      env, api::UpdateGeoReplicatorStatus(env.api(), config->Destination, config->Name, status),
      success_id);
}

// The one topic-change command; `operation` is "ADD" or "REMOVE".
Status UpdateTopics(CommandEnv& env, const std::string& operation) {
  auto config = CommandConfig(env);
  if (!config) return Fail(config.error());
  if (Status given = CheckGeoReplicatorFlags(
          *config, {GeoFlag::kDestination, GeoFlag::kName, GeoFlag::kTopics});
      !given) {
    return given;
  }
  return ReportGeoChange(env,
                         api::UpdateGeoReplicatorTopics(env.api(), config->Destination,
                                                        config->Name, operation, config->Topics),
                         "GEOREPLICATOR-TOPICS-UPDATE_SUCCESS");
}

}  // namespace

Status GeoReplicatorPauseCmd(CommandEnv& env) {
  return ChangeStatus(env, "PAUSED", "GEOREPLICATOR-PAUSE_SUCCESS");
}

Status GeoReplicatorResumeCmd(CommandEnv& env) {
  return ChangeStatus(env, "RUNNING", "GEOREPLICATOR-RESUME_SUCCESS");
}

Status GeoReplicatorRestartCmd(CommandEnv& env) {
  auto config = CommandConfig(env);
  if (!config) return Fail(config.error());
  if (Status given = CheckGeoReplicatorFlags(*config, {GeoFlag::kDestination, GeoFlag::kName});
      !given) {
    return given;
  }
  std::optional<std::string> target = RestartTarget(config->Name, config->Connector);
  if (!target) return Fail(T("GEOREPLICATOR_ARG_UNKNOWN_CONNECTOR"));
  return ReportGeoChange(
      env, api::UpdateGeoReplicatorStatus(env.api(), config->Destination, *target, "RESTART"),
      "GEOREPLICATOR-RESTART_SUCCESS");
}

Status GeoReplicatorDeleteCmd(CommandEnv& env) {
  auto config = CommandConfig(env);
  if (!config) return Fail(config.error());
  if (Status given = CheckGeoReplicatorFlags(*config, {GeoFlag::kDestination, GeoFlag::kName});
      !given) {
    return given;
  }
  return ReportGeoChange(env,
                         api::DeleteGeoReplicator(env.api(), config->Destination, config->Name),
                         "GEOREPLICATOR-DELETE_SUCCESS");
}

Status GeoReplicatorTopicsAddCmd(CommandEnv& env) { return UpdateTopics(env, "ADD"); }

Status GeoReplicatorTopicsRemoveCmd(CommandEnv& env) { return UpdateTopics(env, "REMOVE"); }

}  // namespace vn::commands
