#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "vn-sim/api_error.h"

namespace vn::sim {

/// The largest page a list call returns; the plug-in asks for exactly this much in JSON mode.
inline constexpr long long kMaxPerPage = 1000;

/// Which page of a list was asked for (1-based).
struct PageRequest {
  long long page = 1;
  long long per_page = 50;

  /// Index of the first entry of the page.
  long long first() const { return (page - 1) * per_page; }
  bool Holds(long long index) const { return index >= first() && index < first() + per_page; }
};

/// Reads the `page` and `per_page` query values: both optional, positive decimal numbers;
/// `per_page` above kMaxPerPage is lowered to it. Other values are refused (400).
ApiResult<PageRequest> ParsePageRequest(const std::optional<std::string>& page,
                                        const std::optional<std::string>& per_page,
                                        long long default_per_page);

/// Number of pages for `total` entries: at least 1, so an empty list has one (empty) page.
long long PageCount(long long total, long long per_page);

/// The RFC 8288 `Link` value of a list answer: links "first", "prev" (after the first page),
/// "next" (before the last page) and "last", each to `base_url` with the request's query
/// `params` (every one but `page`, percent-encoded, in key order) and the page number.
std::string LinkHeader(std::string_view base_url,
                       const std::multimap<std::string, std::string>& params,
                       const PageRequest& request, long long total);

/// Percent-encodes everything but the unreserved characters of RFC 3986.
std::string PercentEncode(std::string_view text);

/// One page of a list: its entries and the number of entries on all pages together.
struct Page {
  Json items = Json::array();
  long long total = 0;
};

}  // namespace vn::sim
