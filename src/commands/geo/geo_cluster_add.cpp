#include "api/geo_clusters_api.h"
#include "commands/geo/geo_commands.h"
#include "commands/geo/geo_rules.h"
#include "core/base64.h"
#include "i18n/i18n.h"

namespace vn::commands {

namespace {

// Operator-based instances: the destination is described by the string that
// `geo-cluster-connect` printed there.
Result<api::Answer<std::string>> AddFromConnectionString(CommandEnv& env,
                                                         const config::Config& config) {
  if (config.ClusterConnect.empty()) return Fail(T("GEOCLUSTER-ADD_ARG_CLUSTER_CONNECT_REQUIRED"));
  if (!config.RestApiUrl.empty() || !config.RestApiKey.empty()) {
    return Fail(T("GEOCLUSTER-ADD_ARG_CLUSTER_APIKEY_NOT_SUPPORTED"));
  }
  std::optional<std::string> description = Base64Decode(config.ClusterConnect);
  if (!description) return Fail(T("GEOCLUSTER-ADD_INVALID_BASE64", {{"CLI", env.cli_name}}));
  auto connection = api::DecodeGeoClusterConn(*description);
  if (!connection) return Fail(T("GEOCLUSTER-ADD_INVALID_JSON", {{"CLI", env.cli_name}}));
  auto added = api::AddGeoClusterConn(env.api(), std::move(*connection), config.SkipSslValidation,
                                      config.Json);
  if (!added) return ApiFailure(added.error());
  return added;
}

// Other instances: the destination's REST API address and key.
Result<api::Answer<std::string>> AddFromRestApi(CommandEnv& env, const config::Config& config) {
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
  if (!refusal.empty()) return Fail(T(refusal));
  auto added = api::AddGeoCluster(env.api(), config.Name, config.RestApiUrl, config.RestApiKey,
                                  config.SkipSslValidation, config.Json);
  if (!added) return ApiFailure(added.error());
  return added;
}

}  // namespace

Status GeoClusterAddCmd(CommandEnv& env) {
  auto config = CommandConfig(env);
  if (!config) return Fail(config.error());
  auto added =
      config->OperatorBased ? AddFromConnectionString(env, *config) : AddFromRestApi(env, *config);
  if (!added) return Fail(added.error());
  if (config->Json) {
    PrintJson(env.ui, added->json);
    return {};
  }
  env.ui.Print(T("GEOCLUSTER-ADD_SUCCESS"), {added->value});
  env.ui.Ok();
  return {};
}

}  // namespace vn::commands
