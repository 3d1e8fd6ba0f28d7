#pragma once

#include <string>

#include "core/env.h"
#include "core/result.h"

namespace vn::auth {

/// Sends HEAD to the root of `address` (same scheme and host) trusting the system's authorities
/// only (or those SSL_CERT_FILE and SSL_CERT_DIR name). True when the server's certificate chains to no known authority, false when the request
/// went through; any other failure (address, connection, another certificate problem) is returned.
Result<bool> IsServerCertSignedByUnknownAuthority(const std::string& address,
                                                  long long timeout_seconds,
                                                  const Environment& env = ProcessEnvironment());

}  // namespace vn::auth
