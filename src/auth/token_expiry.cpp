/*
 * Converts token expiries to stored text and back, and decides whether an access token can still
 * be used. FormatExpiry and ParseExpiry mirror each other around the zero time, so a missing
 * expiry survives being stored and read. Parsing takes date and time from fixed positions, steps
 * over an optional fraction to the zone, and ends in UTC seconds, the unit in which TokenIsValid
 * compares.
 */
#include "auth/token_expiry.h"

#include "rest/trace_transport.h"

namespace vn::auth {

namespace {

constexpr std::string_view kZeroTime = "0001-01-01T00:00:00Z";
constexpr std::chrono::seconds kExpiryDelta{10};

// Reads `width` digits at `pos`.
std::optional<int> Digits(std::string_view text, size_t pos, size_t width) {
  // This bound check lets ParseExpiry ask for any field of a text that is too short.
  if (pos + width > text.size()) return std::nullopt;
  int value = 0;
  for (size_t i = pos; i < pos + width; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

std::string FormatExpiry(const Expiry& expiry) {
  if (!expiry) return std::string(kZeroTime);
  // In whole seconds: a stored year 9999 would overflow a time in nanoseconds.
  // In whole seconds: a time in nanoseconds ends in 2262.
  return rest::FormatRfc3339(std::min(*expiry, kLatestExpiry));
}

Result<Expiry> ParseExpiry(std::string_view text) {
  auto invalid = [&](std::string_view reason) {
    return Fail("parsing time \"" + std::string(text) + "\" as RFC 3339: " + std::string(reason));
  };
  // 2006-01-02T15:04:05
  auto year = Digits(text, 0, 4);
  auto month = Digits(text, 5, 2);
  auto day = Digits(text, 8, 2);
  auto hour = Digits(text, 11, 2);
  auto minute = Digits(text, 14, 2);
  auto second = Digits(text, 17, 2);
  // The digit checks must come first: seconds found at positions 17 and 18 prove that the text has
  // at least 19 characters, so the indexing after them stays in range.
  if (!year || !month || !day || !hour || !minute || !second || text[4] != '-' || text[7] != '-' ||
      text[10] != 'T' || text[13] != ':' || text[16] != ':') {
    return invalid("not of the form 2006-01-02T15:04:05Z07:00");
  }
  using namespace std::chrono;
  year_month_day date{std::chrono::year(*year), std::chrono::month(static_cast<unsigned>(*month)),
                      std::chrono::day(static_cast<unsigned>(*day))};
  // Catches what two digits can still say wrongly, such as month 13 or February 30.
  if (!date.ok()) return invalid("day out of range");
  // A leap second written as 60 is refused too.
  if (*hour > 23 || *minute > 59 || *second > 59) return invalid("time out of range");

  size_t pos = 19;
  if (pos < text.size() && text[pos] == '.') {
    // For ".250Z" three digits are counted and `pos` moves from 19 to 23, onto the "Z"; the
    // fraction's value is never used.
    size_t digits = 0;
    while (pos + 1 + digits < text.size() && text[pos + 1 + digits] >= '0' &&
           text[pos + 1 + digits] <= '9') {
      ++digits;
    }
    if (digits == 0) return invalid("missing fraction digits");
    pos += 1 + digits;
  }
  seconds offset{0};
  // When nothing follows the seconds, `zone` is empty and is refused below: a time without a zone
  // is not read as UTC or local time.
  std::string_view zone = text.substr(std::min(pos, text.size()));
  if (zone == "Z") {
    // UTC
  } else if (zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && zone[3] == ':') {
    auto zone_hours = Digits(zone, 1, 2);
    auto zone_minutes = Digits(zone, 4, 2);
    if (!zone_hours || !zone_minutes || *zone_hours > 23 || *zone_minutes > 59) {
      return invalid("bad time zone offset");
    }
    offset = hours(*zone_hours) + minutes(*zone_minutes);
    if (zone[0] == '-') offset = -offset;
  } else {
    return invalid("missing or bad time zone");
  }
  // The offset is subtracted to reach UTC: 12:00:00+02:00 becomes 10:00:00.
  sys_seconds time = sys_days(date) + hours(*hour) + minutes(*minute) + seconds(*second) - offset;
  // Compared after the conversion, so the zero time is recognised in any zone, for example as
  // 0001-01-01T02:00:00+02:00.
  if (time == sys_days(year_month_day{std::chrono::year(1), January, std::chrono::day(1)})) {
    return Expiry{};
  }
  return Expiry{time};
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
