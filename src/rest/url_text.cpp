#include "rest/url_text.h"

#include "core/strings.h"
#include "rest/url_parts.h"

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
  auto parts = ParseUrlParts(url);
  if (!parts) return "";
  std::string port = parts->port;
  if (port.empty() && parts->scheme == "http") port = "80";
  if (port.empty() && parts->scheme == "https") port = "443";
  return parts->scheme + "://" + ToLower(parts->host) + ":" + port;
}

}  // namespace vn::rest
