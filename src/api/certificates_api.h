#pragma once

#include <string_view>

#include "api/api_client.h"
#include "api/raw_answer.h"
#include "core/result.h"

namespace vn::api {

/// GET /admin/certificates (operator-based instances) or /files/ca-certificates, asking for the
/// format by the Accept header alone: the body as received, with the answer's headers.
Result<RawAnswer> GetCertificates(const APIClient& api, bool operator_based,
                                  std::string_view accept);

}  // namespace vn::api
