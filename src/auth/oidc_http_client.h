#pragma once

#include <memory>
#include <string>

#include "core/result.h"
#include "rest/client.h"
#include "rest/curl_transport.h"

namespace vn::auth {

/// The transport settings towards the OIDC provider: no certificate check with `skip`; else the
/// certificates of the PEM file `ca_path` (when set) as the only trusted roots; else the system's.
/// No proxy; `timeout_seconds` per request.
Result<rest::TransportOptions> OidcTransportOptions(bool skip, const std::string& ca_path,
                                                    long long timeout_seconds);

/// The HTTP client for the OIDC provider, with OidcTransportOptions. It is never traced: its
/// requests and answers carry device codes and tokens.
Result<std::shared_ptr<rest::Client>> GetHttpClientForDeviceOidc(bool skip,
                                                                 const std::string& ca_path,
                                                                 long long timeout_seconds);

}  // namespace vn::auth
