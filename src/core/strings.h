#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vn {

/// Removes leading and trailing ASCII white space.
std::string_view TrimSpace(std::string_view s);
/// ASCII lower and upper case.
std::string ToLower(std::string_view s);
std::string ToUpper(std::string_view s);
/// Splits at every occurrence of `sep`; an empty input gives one empty piece.
std::vector<std::string> Split(std::string_view s, std::string_view sep);
std::string Join(const std::vector<std::string>& parts, std::string_view sep);
/// Replaces every occurrence of `from` (non-empty) with `to`.
std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to);
bool EqualFold(std::string_view a, std::string_view b);
bool ContainsFold(std::string_view haystack, std::string_view needle);
/// Strict decimal parsing of a whole text (optional sign, no spaces).
std::optional<long long> ParseInt(std::string_view s);
std::optional<double> ParseDouble(std::string_view s);

}  // namespace vn
