#pragma once

#include <string>
#include <string_view>

#include "core/result.h"

namespace vn::commands {

/// The DER bytes of the first PEM block of `pem`, which must be a certificate. Fails with
/// "Returned data is not PEM" or "Returned data is not a certificate".
Result<std::string> FirstPemCertificateDer(std::string_view pem);

}  // namespace vn::commands
