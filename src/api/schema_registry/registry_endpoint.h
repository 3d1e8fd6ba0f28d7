#pragma once

#include "config/config.h"
#include "config/plugin_config.h"
#include "core/result.h"

namespace vn::api::schemas {

/// The precondition of every schema command, before any request: a registry address is stored,
/// or the login is not SCRAM (the admin API address then serves the registry). Otherwise, or when
/// the stored authentication type cannot be read, fails with the text to show.
Status ConfigContainsSchemaRegEndpoint(const config::Config& config,
                                       config::PluginConfig& plugin_config);

}  // namespace vn::api::schemas
