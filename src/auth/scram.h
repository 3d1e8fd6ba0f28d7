#pragma once

#include <string>
#include <string_view>

#include "api/api_client.h"
#include "core/result.h"

namespace vn::auth {

/// The stored SCRAM credential: Base64 of the username, one colon and the whole password.
std::string ScramAuthentication(std::string_view username, std::string_view password);

/// Asks the admin API whether the stored SCRAM credentials are accepted; a refusal fails with the
/// text init shows (a 401 blames the credentials).
Status CheckKafkaUserCredentials(const api::APIClient& api);

}  // namespace vn::auth
