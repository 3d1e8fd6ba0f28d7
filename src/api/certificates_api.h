#pragma once

#include <string_view>

#include "api/api_client.h"
#include "api/call_result.h"

namespace vn::api {

/// GET /admin/certificates (operator-based instances) or /files/ca-certificates, asking for the
/// format by the Accept header alone. The body comes back as bytes with the answer's headers.
CallResult GetCertificates(const APIClient& api, bool operator_based, std::string_view accept);

}  // namespace vn::api
