/*
 * Decides from the stored address and login type whether schema commands can run, reporting a
 * refusal to the user.
 */
#include "api/schema_registry/registry_endpoint.h"

#include "i18n/i18n.h"

namespace vn::api::schemas {

bool ConfigContainsSchemaRegEndpoint(const config::Config& config,
                                     config::PluginConfig& plugin_config, ui::UI& ui) {
  auto auth_type = plugin_config.GetString("auth-type");
  if (!auth_type) {
    ui.Failed(T("CONFIG_PROBLEM", {{"Error", auth_type.error().Message()}}));
    return false;
  }
  // Only a missing address combined with "scram-sha-512" is refused.
  if (!config.Endpoints.SchemaRegEndpoint.empty() || *auth_type != "scram-sha-512") return true;
  ui.Failed(T("SCHEMA_REG_NOT_PROVIDED"));
  return false;
}

}  // namespace vn::api::schemas
