#include "api/geo_clusters_api.h"
#include "commands/geo/geo_commands.h"
#include "commands/geo/geo_rules.h"
#include "core/base64.h"
#include "i18n/i18n.h"

namespace vn::commands {

namespace {

// The answer of the add request, or nothing when a check refused the command (and said why).
using AddOutcome = std::optional<Result<api::Answer<std::string>>>;

// Operator-based instances: the destination is described by the string that
// `geo-cluster-connect` printed there.
AddOutcome AddFromConnectionString(CommandEnv& env, const config::Config& config) {
  if (config.ClusterConnect.empty()) {
    env.ui.Failed(T("GEOCLUSTER-ADD_ARG_CLUSTER_CONNECT_REQUIRED"));
    return std::nullopt;
  }
  if (!config.RestApiUrl.empty() || !config.RestApiKey.empty()) {
    env.ui.Failed(T("GEOCLUSTER-ADD_ARG_CLUSTER_APIKEY_NOT_SUPPORTED"));
    return std::nullopt;
  }
  std::optional<std::string> description = Base64Decode(config.ClusterConnect);
  if (!description) {
    env.ui.Failed(T("GEOCLUSTER-ADD_INVALID_BASE64", {{"CLI", env.cli_name}}));
    return std::nullopt;
  }
  auto connection = api::DecodeGeoClusterConn(*description);
  if (!connection) {
    env.ui.Failed(T("GEOCLUSTER-ADD_INVALID_JSON", {{"CLI", env.cli_name}}));
    return std::nullopt;
  }
  return api::AddGeoClusterConn(env.api(), std::move(*connection), config.SkipSslValidation,
                                config.Json);
}

// Other instances: the destination's REST API address and key.
AddOutcome AddFromRestApi(CommandEnv& env, const config::Config& config) {
  std::string_view refusal;
  if (config.RestApiUrl.empty()) {
    refusal = "GEOCLUSTER-ADD_ARG_RESTAPI_REQUIRED";
  } else if (!IsValidRestApiUrl(config.RestApiUrl)) {
    refusal = "GEOCLUSTER-ADD_ARG_RESTAPI_INVALID_URL";
  } else if (config.RestApiKey.empty()) {
    refusal = "GEOCLUSTER-ADD_ARG_RESTAPI_KEY_REQUIRED";
  } else if (!config.ClusterConnect.empty()) {
    refusal = "GEOCLUSTER-ADD_ARG_CLUSTER_CONNECT_NOT_SUPPORTED";
  }
  if (!refusal.empty()) {
    env.ui.Failed(T(refusal));
    return std::nullopt;
  }
  return api::AddGeoCluster(env.api(), config.Name, config.RestApiUrl, config.RestApiKey,
                            config.SkipSslValidation, config.Json);
}

}  // namespace

Status GeoClusterAddCmd(CommandEnv& env) {
  std::optional<config::Config> config = LoadConfig(env);
  if (!config) return {};
  AddOutcome outcome =
      config->OperatorBased ? AddFromConnectionString(env, *config) : AddFromRestApi(env, *config);
  if (!outcome) return {};
  Result<api::Answer<std::string>>& added = *outcome;
  if (!added) {
    ReportApiFailure(env.ui, added.error());
    return {};
  }
  if (config->Json) {
    PrintJson(env.ui, added->json);
    return {};
  }
  env.ui.Print(T("GEOCLUSTER-ADD_SUCCESS"), {added->value});
  env.ui.Ok();
  return {};
}

}  // namespace vn::commands
