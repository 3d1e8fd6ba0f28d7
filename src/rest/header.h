#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vn::rest {

/// HTTP header fields: canonical name -> values in order.
using Header = std::map<std::string, std::vector<std::string>>;
/// Query or form values: name -> values in insertion order (names sorted when encoded).
using Values = std::map<std::string, std::vector<std::string>>;

/// The canonical MIME form of a header name: first letter and each letter after "-" upper case,
/// the others lower case ("content-type" -> "Content-Type"). Names with spaces or other
/// characters not allowed in a field name are returned unchanged.
std::string CanonicalHeaderKey(std::string_view name);

/// The first value of `name` (any case), or empty text.
std::string HeaderGet(const Header& header, std::string_view name);
/// Whether `name` (any case) has at least one non-empty value.
bool HeaderHasValue(const Header& header, std::string_view name);

}  // namespace vn::rest
