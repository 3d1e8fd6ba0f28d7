#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"

namespace vn::auth {

/// When an access token expires; nothing for a token without an expiry.
using Expiry = std::optional<std::chrono::sys_seconds>;

/// The latest expiry written: later ones are held here, so that the text keeps a four-digit
/// year in any time zone and reads back (a token valid until then never expires in practice).
inline constexpr std::chrono::sys_seconds kLatestExpiry =
    std::chrono::sys_days{std::chrono::year{9999} / std::chrono::December / 30};

/// The stored form: RFC 3339 to the second with the local offset ("Z" in UTC). A token without
/// an expiry is stored as the zero time "0001-01-01T00:00:00Z".
std::string FormatExpiry(const Expiry& expiry);
/// Reads an RFC 3339 time (fractions of a second allowed and dropped); the zero time reads as no
/// expiry.
Result<Expiry> ParseExpiry(std::string_view text);

/// A token is used as it is while it has an access token and no expiry, or one more than
/// 10 seconds away.
bool TokenIsValid(std::string_view access_token, const Expiry& expiry,
                  std::chrono::system_clock::time_point now);

}  // namespace vn::auth
