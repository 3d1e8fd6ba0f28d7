#include "rest/url_text.h"

#include "core/strings.h"

namespace vn::rest {

namespace {

struct Authority {
  std::size_t begin = 0;  // offset of the authority in the URL
  std::string_view text;  // user info, host and port
};

// The authority of an absolute URL ("scheme://authority/..."); empty text when there is none.
Authority FindAuthority(std::string_view url) {
  std::size_t sep = url.find("://");
  if (sep == std::string_view::npos || sep == 0) return {};
  std::size_t begin = sep + 3;
  std::size_t end = url.find_first_of("/?#", begin);
  if (end == std::string_view::npos) end = url.size();
  return {begin, url.substr(begin, end - begin)};
}

}  // namespace

std::string RedactedUrl(std::string_view url) {
  Authority authority = FindAuthority(url);
  std::size_t at = authority.text.rfind('@');
  if (at == std::string_view::npos) return std::string(url);
  std::size_t colon = authority.text.substr(0, at).find(':');
  if (colon == std::string_view::npos) return std::string(url);
  std::string shown(url.substr(0, authority.begin + colon + 1));
  shown += "xxxxx";
  shown.append(url.substr(authority.begin + at));
  return shown;
}

std::string UrlOrigin(std::string_view url) {
  std::size_t sep = url.find("://");
  Authority authority = FindAuthority(url);
  if (authority.begin == 0) return "";
  std::string scheme = ToLower(url.substr(0, sep));
  std::string_view host_port = authority.text;
  if (std::size_t at = host_port.rfind('@'); at != std::string_view::npos) {
    host_port.remove_prefix(at + 1);
  }
  // The port follows the last colon, unless that colon is inside an IPv6 address in brackets.
  std::size_t colon = host_port.rfind(':');
  std::size_t bracket = host_port.rfind(']');
  std::string_view host = host_port;
  std::string_view port;
  if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
    host = host_port.substr(0, colon);
    port = host_port.substr(colon + 1);
  }
  std::string origin = scheme + "://" + ToLower(host) + ":";
  if (!port.empty()) return origin + std::string(port);
  if (scheme == "http") return origin + "80";
  if (scheme == "https") return origin + "443";
  return origin;
}

}  // namespace vn::rest
