#pragma once

#include <string>
#include <string_view>

#include "core/env.h"
#include "core/result.h"

namespace vn::rest {

/// The proxy URL for a request to `url` from HTTP_PROXY/http_proxy (http), HTTPS_PROXY/
/// https_proxy (https) and NO_PROXY/no_proxy (hosts, domain suffixes with or without a leading
/// dot or "*.", IPs, CIDRs, host:port, "*"); empty text means a direct connection. Loopback
/// addresses and "localhost" are never proxied; HTTP_PROXY is refused when REQUEST_METHOD is set
/// (a CGI environment). Fails on a proxy value that is not a usable URL.
Result<std::string> ProxyForUrl(std::string_view url, const Environment& env);

}  // namespace vn::rest
