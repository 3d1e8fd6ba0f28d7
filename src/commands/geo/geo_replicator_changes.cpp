#include "api/geo_replicators_api.h"
#include "commands/geo/geo_commands.h"
#include "commands/geo/geo_output.h"
#include "commands/geo/geo_rules.h"
#include "i18n/i18n.h"

namespace vn::commands {

namespace {

// Pause and resume: the status asked for the geo-replicator named exactly as given.
void ChangeStatus(CommandEnv& env, const std::string& status, std::string_view success_id) {
  std::optional<config::Config> config = LoadConfig(env);
  if (!config) return;
  if (!HasGeoReplicatorFlags(env, *config, {GeoFlag::kDestination, GeoFlag::kName})) return;
  ReportGeoChange(
      env, api::UpdateGeoReplicatorStatus(env.api(), config->Destination, config->Name, status),
      success_id);
}

// The one topic-change command; `operation` is "ADD" or "REMOVE".
void UpdateTopics(CommandEnv& env, const std::string& operation) {
  std::optional<config::Config> config = LoadConfig(env);
  if (!config) return;
  if (!HasGeoReplicatorFlags(env, *config,
                             {GeoFlag::kDestination, GeoFlag::kName, GeoFlag::kTopics})) {
    return;
  }
  ReportGeoChange(env,
                  api::UpdateGeoReplicatorTopics(env.api(), config->Destination, config->Name,
                                                 operation, config->Topics),
                  "GEOREPLICATOR-TOPICS-UPDATE_SUCCESS");
}

}  // namespace

Status GeoReplicatorPauseCmd(CommandEnv& env) {
  ChangeStatus(env, "PAUSED", "GEOREPLICATOR-PAUSE_SUCCESS");
  return {};
}

Status GeoReplicatorResumeCmd(CommandEnv& env) {
  ChangeStatus(env, "RUNNING", "GEOREPLICATOR-RESUME_SUCCESS");
  return {};
}

Status GeoReplicatorRestartCmd(CommandEnv& env) {
  std::optional<config::Config> config = LoadConfig(env);
  if (!config) return {};
  if (!HasGeoReplicatorFlags(env, *config, {GeoFlag::kDestination, GeoFlag::kName})) return {};
  std::optional<std::string> target = RestartTarget(config->Name, config->Connector);
  if (!target) {
    env.ui.Failed(T("GEOREPLICATOR_ARG_UNKNOWN_CONNECTOR"));
    return {};
  }
  ReportGeoChange(
      env, api::UpdateGeoReplicatorStatus(env.api(), config->Destination, *target, "RESTART"),
      "GEOREPLICATOR-RESTART_SUCCESS");
  return {};
}

Status GeoReplicatorDeleteCmd(CommandEnv& env) {
  std::optional<config::Config> config = LoadConfig(env);
  if (!config) return {};
  if (!HasGeoReplicatorFlags(env, *config, {GeoFlag::kDestination, GeoFlag::kName})) return {};
  ReportGeoChange(env, api::DeleteGeoReplicator(env.api(), config->Destination, config->Name),
                  "GEOREPLICATOR-DELETE_SUCCESS");
  return {};
}

Status GeoReplicatorTopicsAddCmd(CommandEnv& env) {
  UpdateTopics(env, "ADD");
  return {};
}

Status GeoReplicatorTopicsRemoveCmd(CommandEnv& env) {
  UpdateTopics(env, "REMOVE");
  return {};
}

}  // namespace vn::commands
