#pragma once

#include "api/api_client.h"
#include "api/models/vexa_connector.h"
#include "core/result.h"

namespace vn::api {

/// POST /admin/connectors/vexasink: the sink connector configuration built from `request`.
Result<VexaConnectorConfigResponse> CreateVexaSinkConfig(const APIClient& api,
                                                         const VexaConnectorConfigRequest& request);
/// POST /admin/connectors/vexasource: the same for the source connector.
Result<VexaConnectorConfigResponse> CreateVexaSourceConfig(
    const APIClient& api, const VexaConnectorConfigRequest& request);

}  // namespace vn::api
