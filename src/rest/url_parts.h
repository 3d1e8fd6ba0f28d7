#pragma once

#include <string>
#include <string_view>

#include "core/result.h"

namespace vn::rest {

/// The parts of an absolute URL, as libcurl's URL parser reads it.
struct UrlParts {
  std::string scheme;  // lower case
  std::string host;    // as written; an IPv6 address in brackets
  std::string port;    // as written, empty when none
  std::string path;    // "/" when none
  std::string query;   // without "?", empty when none

  /// The host without the brackets of an IPv6 address.
  std::string Hostname() const;
  /// The host and, when written, ":" and the port.
  std::string Authority() const;
};

/// Splits `text` with libcurl's URL parser (any scheme; white space, control characters, a bad
/// port or host, and a missing scheme are refused). Errors read `parse "<text>": <reason>`.
Result<UrlParts> ParseUrlParts(std::string_view text);

}  // namespace vn::rest
