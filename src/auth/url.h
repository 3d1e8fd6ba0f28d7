#pragma once

#include <string>
#include <string_view>

#include "core/result.h"

namespace vn::auth {

/// The parts of an absolute URL that the login and init need.
struct Url {
  std::string scheme;  // lower case, without ":"
  std::string host;    // host and optional ":port", as written
  std::string path;

  /// The host without port (and without the brackets of an IPv6 address).
  std::string Hostname() const;
  /// The port as written, or empty.
  std::string Port() const;
};

/// Parses an absolute URL with libcurl's URL parser: control characters, white space, a bad
/// port or host name and a missing scheme are refused. Errors read `parse "<text>": <reason>`.
Result<Url> ParseUrl(std::string_view text);

}  // namespace vn::auth
