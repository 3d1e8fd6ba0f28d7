#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vn {

/// Standard Base64 (RFC 4648, with padding).
std::string Base64Encode(std::string_view data);
/// Decodes standard Base64; nullopt for malformed input.
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace vn
