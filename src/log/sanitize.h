#pragma once

#include <string>
#include <string_view>

namespace vn::trace {

/// The text that replaces hidden secrets.
inline constexpr std::string_view kPrivateDataHidden = "[PRIVATE DATA HIDDEN]";

/// Hides secrets in a trace dump, in one linear pass per rule: the value of Authorization and
/// X-Auth* header lines, the value of password/token/apikey/passcode=... query or form pairs, and
/// the quoted value of JSON members whose name ends in a part naming a password, token or key.
std::string Sanitize(std::string_view text);

}  // namespace vn::trace
