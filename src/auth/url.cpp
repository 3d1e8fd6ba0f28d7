/*
 * Parses a URL through rest::ParseUrlParts, joins host and port into one field, and splits that
 * field again on request.
 */
#include "auth/url.h"

#include "rest/url_parts.h"

namespace vn::auth {

std::string Url::Hostname() const {
  std::string_view h = host;
  if (!h.empty() && h.front() == '[') {
    // "[::1]:8080" gives "::1"; without a closing bracket everything after the opening one is
    // taken.
    size_t close = h.find(']');
    return std::string(h.substr(1, close == std::string_view::npos ? h.npos : close - 1));
  }
  size_t colon = h.rfind(':');
  return std::string(colon == std::string_view::npos ? h : h.substr(0, colon));
}

std::string Url::Port() const {
  std::string_view h = host;
  size_t start = 0;
  if (!h.empty() && h.front() == '[') {
    start = h.find(']');
    if (start == std::string_view::npos) return {};
  }
  size_t colon = h.find(':', start);
  // In "[::1]:8080" the search starts at the bracket and finds one colon. A second colon after the
  // first means an IPv6 address without brackets, which has no port.
  if (colon == std::string_view::npos || h.rfind(':') != colon) return {};
  return std::string(h.substr(colon + 1));
}

Result<Url> ParseUrl(std::string_view text) {
  auto parts = rest::ParseUrlParts(text);
  if (!parts) return Fail(parts.error());
  Url url;
  url.scheme = std::move(parts->scheme);
  url.host = parts->port.empty() ? parts->host : parts->host + ":" + parts->port;
  url.path = std::move(parts->path);
  return url;
}

}  // namespace vn::auth
