#pragma once

#include "config/config.h"
#include "config/plugin_config.h"
#include "ui/ui.h"

namespace vn::api::schemas {

/// The precondition of every schema command, before any request: a registry address is stored,
/// or the login is not SCRAM (the admin API address then serves the registry). Otherwise, or when
/// the stored authentication type cannot be read, prints the failure and answers false.
bool ConfigContainsSchemaRegEndpoint(const config::Config& config,
                                     config::PluginConfig& plugin_config, ui::UI& ui);

}  // namespace vn::api::schemas
