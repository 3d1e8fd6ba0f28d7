/*
 * Does the page arithmetic of the list calls: query texts become a checked PageRequest, and that
 * request together with the total becomes the Link header that lets a client walk the list. Bad
 * page numbers are refused, whereas a page size that is too large is lowered. A page past the end
 * is not refused; LinkHeader leads back from it to the last page.
 */
#include "vn-sim/paging.h"

#include <algorithm>

#include "core/strings.h"

namespace vn::sim {

namespace {

// Far beyond any real list; keeps (page - 1) * per_page well inside 64 bits.
constexpr long long kMaxPage = 1'000'000'000;

std::string PageUrl(std::string_view base_url,
                    const std::multimap<std::string, std::string>& params, long long page) {
  // Dropping the old page first keeps it from appearing twice, as a multimap holds duplicates.
  // Page 4 with per_page=20 and topic_filter=a* ends in "?page=4&per_page=20&topic_filter=a%2A".
  std::multimap<std::string, std::string> query;
  for (const auto& [key, value] : params)
    if (key != "page") query.emplace(key, value);
  query.emplace("page", std::to_string(page));
  std::string url(base_url);
  char sep = '?';
  for (const auto& [key, value] : query) {
    url += sep;
    url += PercentEncode(key) + "=" + PercentEncode(value);
    sep = '&';
  }
  return url;
}

}  // namespace

std::string PercentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Unsigned, because a negative char would make c >> 4 a negative index into kHex.
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

ApiResult<PageRequest> ParsePageRequest(const std::optional<std::string>& page,
                                        const std::optional<std::string>& per_page,
                                        long long default_per_page) {
  PageRequest request;
  // The default is clamped rather than refused, so PageCount doesn't divide by zero.
  request.per_page = std::clamp(default_per_page, 1LL, kMaxPerPage);
  if (page) {
    std::optional<long long> value = ParseInt(*page);
    if (!value || *value < 1 || *value > kMaxPage)
      return Refuse(400, "The page parameter must be a whole number from 1 to " +
                             std::to_string(kMaxPage) + ", not '" + *page + "'.");
    request.page = *value;
  }
  if (per_page) {
    std::optional<long long> value = ParseInt(*per_page);
    if (!value || *value < 1)
      return Refuse(
          400, "The per_page parameter must be a positive whole number, not '" + *per_page + "'.");
    request.per_page = std::min(*value, kMaxPerPage);
  }
  return request;
}

long long PageCount(long long total, long long per_page) {
  // Rounds up: 101 entries at 50 a page give 150 / 50 = 3. No entries give 49 / 50 = 0, raised to
  // 1. per_page must be positive.
  return std::max(1LL, (total + per_page - 1) / per_page);
}

std::string LinkHeader(std::string_view base_url,
                       const std::multimap<std::string, std::string>& params,
                       const PageRequest& request, long long total) {
  long long last = PageCount(total, request.per_page);
  // Appended piece by piece: GCC 12 misreads a chain of + here as overlapping copies.
  auto link = [&](long long page, std::string_view rel) {
    std::string text = "<";
    text += PageUrl(base_url, params, page);
    text += ">; rel=\"";
    text += rel;
    text += '"';
    return text;
  };
  std::string value = link(1, "first");
  // Beyond the end "prev" goes to the last page: for page 9 of 3, min(8, 3) is 3, and "next" is
  // left out.
  if (request.page > 1) value += ", " + link(std::min(request.page - 1, last), "prev");
  if (request.page < last) value += ", " + link(request.page + 1, "next");
  value += ", " + link(last, "last");
  return value;
}

}  // namespace vn::sim
