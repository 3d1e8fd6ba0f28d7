#pragma once

#include <string>
#include <string_view>

namespace vn::rest {

/// `url` as it may be shown or traced: a password in its user part is replaced by "xxxxx"
/// ("http://user:xxxxx@host/"). Any other text comes back unchanged.
std::string RedactedUrl(std::string_view url);

/// The scheme, host and port of an absolute URL in lower case, with the scheme's default port
/// when none is written ("https://api.example:443"); empty when `url` does not parse.
std::string UrlOrigin(std::string_view url);

}  // namespace vn::rest
