#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace vn::config {

/// The value under a dotted key ("a.b.c") of the platform's common-services configuration, or
/// nothing. That configuration is never filled in this program, so every lookup gives nothing.
std::optional<nlohmann::json> GetZrlConfigValue(std::string_view key);

/// The same walk over a given nested table, stopping at the first missing level.
std::optional<nlohmann::json> LookupDotted(const nlohmann::json& table, std::string_view key);

}  // namespace vn::config
