#pragma once

#include "vn-sim/api_error.h"

namespace vn::sim {

/// POST /admin/connectors/vexasink and /admin/connectors/vexasource: the complete configuration
/// of a Vexa connector built from the request's settings (connector class, converter and builder
/// classes, the settings as given, an empty user name and password). Missing required settings
/// or a bad task count are refused (400).
ApiResult<Json> VexaConnectorConfig(const nlohmann::json& body, bool sink);

}  // namespace vn::sim
