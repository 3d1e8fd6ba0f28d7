#pragma once

#include <string>
#include <string_view>

#include "core/result.h"

namespace vn::auth {

/// The parts of an absolute or relative URL that the login and init need.
struct Url {
  std::string scheme;  // as written, without ":"
  std::string host;    // host and optional ":port", as written
  std::string path;

  /// The host without port (and without the brackets of an IPv6 address).
  std::string Hostname() const;
  /// The port as written, or empty.
  std::string Port() const;
};

/// Parses `text` as URL parsers commonly do: leniently, failing on control characters, bad
/// percent escapes, a non-numeric port, characters not allowed in a host name, and a colon in
/// the first segment of a relative address. Errors read `parse "<text>": <reason>`.
Result<Url> ParseUrl(std::string_view text);

}  // namespace vn::auth
