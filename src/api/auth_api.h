#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "api/api_client.h"
#include "core/result.h"

namespace vn::api {

/// Where device-OIDC users log in: the provider's issuer address and the OAuth client id.
struct OIDCInfo {
  std::string base_url;
  std::string client_id;
};
void from_json(const nlohmann::json& json, OIDCInfo& info);

/// GET /ui/authenticateKafkaUser: whether the SCRAM credentials of the client's Authorization
/// header are accepted (the answer's body is ignored).
Status AuthenticateKafkaUser(const APIClient& api);
/// GET /cliConfig: the OIDC provider and client id for the device login.
Result<OIDCInfo> GetOIDCServerInfo(const APIClient& api);

}  // namespace vn::api
