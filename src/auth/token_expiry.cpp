#include "auth/token_expiry.h"

#include "core/time.h"

namespace vn::auth {

namespace {

constexpr std::string_view kZeroTime = "0001-01-01T00:00:00Z";
constexpr std::chrono::seconds kExpiryDelta{10};

}  // namespace

std::string FormatExpiry(const Expiry& expiry) {
  if (!expiry) return std::string(kZeroTime);
  // In whole seconds: a stored year 9999 would overflow a time in nanoseconds.
  // In whole seconds: a time in nanoseconds ends in 2262.
  return FormatRfc3339(std::min(*expiry, kLatestExpiry));
}

Result<Expiry> ParseExpiry(std::string_view text) {
  auto time = ParseDateTime(text, TimeForm::kRfc3339);
  if (!time) {
    std::string_view reason;
    switch (time.error().kind) {
      case TimeError::Kind::kForm:
        reason = "not of the form 2006-01-02T15:04:05Z07:00";
        break;
      case TimeError::Kind::kRange:
        reason = time.error().field == "month" || time.error().field == "day" ? "day out of range"
                                                                              : "time out of range";
        break;
      case TimeError::Kind::kFraction:
        reason = "missing fraction digits";
        break;
      case TimeError::Kind::kOffset:
        reason = "bad time zone offset";
        break;
      case TimeError::Kind::kZone:
      case TimeError::Kind::kExtra:
        reason = "missing or bad time zone";
        break;
    }
    return Fail("parsing time \"" + std::string(text) + "\" as RFC 3339: " + std::string(reason));
  }
  // Fractions of a second are dropped.
  std::chrono::sys_seconds moment = time->Moment();
  if (moment == std::chrono::sys_days(std::chrono::year(1) / 1 / 1)) return Expiry{};
  return Expiry{moment};
}

// With an expiry of 12:00:00 the token is valid through the second 11:59:50 and invalid from
// 11:59:51 on.
bool TokenIsValid(std::string_view access_token, const Expiry& expiry,
                  std::chrono::system_clock::time_point now) {
  if (access_token.empty()) return false;
  if (!expiry) return true;
  // Compared in seconds: a stored time far in the past does not fit the clock's own precision.
  return !(*expiry - kExpiryDelta < std::chrono::floor<std::chrono::seconds>(now));
}

}  // namespace vn::auth
