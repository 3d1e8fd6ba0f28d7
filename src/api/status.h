#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "api/api_client.h"
#include "core/result.h"

namespace vn::api {

/// The admin API's health answer.
struct ServiceStatus {
  std::string status;
};
void from_json(const nlohmann::json& json, ServiceStatus& status);

/// GET /liveness, or GET /status when the server has no /liveness (404). An empty status member
/// reads as the status code in decimal.
Result<ServiceStatus> GetStatus(const APIClient& api);

}  // namespace vn::api
