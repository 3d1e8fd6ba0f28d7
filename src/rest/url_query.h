#pragma once

#include <string>
#include <string_view>

#include "core/result.h"
#include "rest/header.h"

namespace vn::rest {

/// Query escaping: letters, digits and "-_.~" stay, space becomes "+", the rest %XX.
std::string QueryEscape(std::string_view text);
/// One path segment of a value: everything but letters, digits and "-_.~" as %XX (so "/", "?",
/// "#", "%" and non-ASCII bytes too), and "." and ".." as "%2E" and "%2E%2E".
std::string PathEscape(std::string_view segment);
/// Undoes QueryEscape; fails on a malformed %XX escape.
Result<std::string> QueryUnescape(std::string_view text);
/// Parses a query ("a=1&b=2"); pairs with malformed escapes are skipped.
Values ParseQuery(std::string_view query);
/// Encodes values with names in ascending byte order and each name's values in order.
std::string EncodeQuery(const Values& values);
/// `raw_url` with `added` appended to its query (existing values stay, the whole query is encoded
/// again); unchanged when nothing is added. Fails when the URL cannot be parsed.
Result<std::string> MergeQuery(std::string_view raw_url, const Values& added);

}  // namespace vn::rest
