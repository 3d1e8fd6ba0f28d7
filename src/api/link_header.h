#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "rest/header.h"

namespace vn::api {

/// One link of an RFC 8288 `Link` header: its target and parameters (names lower-cased; `rel`
/// split into its space-separated relation types, lower-cased).
struct Link {
  std::string uri;
  std::map<std::string, std::string> params;
  std::vector<std::string> rels;
};

/// Every link of one `Link` header value (several links separated by commas; quoted and
/// unquoted parameter values). Malformed links are skipped.
std::vector<Link> ParseLinkHeader(std::string_view value);

/// The page count of a list answer: the first `page` query value of the link whose relation is
/// "last", across all `Link` headers. No such link, an unparsable URI or an empty value gives 1;
/// a value that is not a number gives 0.
long long TotalPages(const rest::Header& header);

}  // namespace vn::api
