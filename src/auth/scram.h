#pragma once

#include <string>
#include <string_view>

#include "api/api_client.h"
#include "ui/table.h"
#include "ui/ui.h"

namespace vn::auth {

/// The stored SCRAM credential: Base64 of the username, one colon and the whole password.
std::string ScramAuthentication(std::string_view username, std::string_view password);

/// Asks the admin API whether the stored SCRAM credentials are accepted. On refusal prints
/// `table` and the failure (a 401 blames the credentials) and returns false.
bool HasValidKafkaUserCredentials(const api::APIClient& api, ui::Table& table, ui::UI& ui);

}  // namespace vn::auth
