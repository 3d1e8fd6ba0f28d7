#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace vn::config {

/// Text form of a stored value: texts as they are, numbers in plain decimal, booleans as
/// "true"/"false"; nothing for any other value.
std::optional<std::string> ToText(const nlohmann::json& value);
/// Booleans as they are, and the texts 1 t T TRUE true True / 0 f F FALSE false False.
std::optional<bool> ToBool(const nlohmann::json& value);
/// Numbers truncated towards zero; texts as integers in the base their prefix names (0x, 0o or a
/// leading 0, 0b), with underscores between digits.
std::optional<long long> ToInt(const nlohmann::json& value);
/// Numbers as they are; texts read as decimal floating-point numbers.
std::optional<double> ToFloat(const nlohmann::json& value);
/// The name printed for the kind of a stored value in type errors.
std::string JsonTypeName(const nlohmann::json& value);

/// Parses an integer text the way ToInt reads texts; nothing when it is malformed or too large.
std::optional<long long> ParseIntWithPrefix(std::string_view text);

}  // namespace vn::config
