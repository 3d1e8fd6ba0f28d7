/*
 * Refuses a SCRAM login that has no registry address, going by the stored settings alone.
 */
#include "api/schema_registry/registry_endpoint.h"

#include "i18n/i18n.h"

namespace vn::api::schemas {

Status ConfigContainsSchemaRegEndpoint(const config::Config& config,
                                       config::PluginConfig& plugin_config) {
  // Read before the address is looked at, so an unreadable type fails even when an address is
  // stored.
  auto auth_type = plugin_config.GetString("auth-type");
  if (!auth_type) return Fail(T("CONFIG_PROBLEM", {{"Error", auth_type.error().Message()}}));
  if (!config.Endpoints.SchemaRegEndpoint.empty() || *auth_type != "scram-sha-512") return {};
  return Fail(T("SCHEMA_REG_NOT_PROVIDED"));
}

}  // namespace vn::api::schemas
