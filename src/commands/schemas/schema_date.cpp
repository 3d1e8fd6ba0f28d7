/*
 * Turns a registry time stamp into the text shown to the user. The text is parsed strictly into
 * its fields, then the weekday and the zone name are worked out from them, while the clock time
 * stays as it was sent. Text that cannot be parsed is logged and handed back unchanged, so a
 * caller gets something to show in either case.
 */
#include "commands/schemas/schema_date.h"

#include <ctime>
#include <mutex>
#include <optional>

#include "i18n/printf.h"
#include "log/vnlog.h"

namespace vn::commands {

namespace {

// Indexed by tm_wday, where Sunday is 0.
constexpr const char* kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

struct Stamp {
  int year, month, day, hour, minute, second;
  // Signed, positive east of UTC.
  int offset_seconds;
  std::string offset_text;  // as sent: sign and four digits
};

// Exactly `count` decimal digits at `pos`.
std::optional<int> Digits(std::string_view text, std::size_t pos, std::size_t count) {
  // Guards the reads below, so callers may ask for any position before the length of the text is
  // known.
  if (pos + count > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = pos; i < pos + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// By this rule 2000 and 2024 are leap years and 1900 is not.
bool Leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysIn(int month, int year) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must already be known to lie in 1 to 12, as it indexes the table.
  return month == 2 && Leap(year) ? 29 : kDays[month - 1];
}

// The form 2006-01-02T15:04:05-0700, strictly: the reason in `why` when it is not.
std::optional<Stamp> Parse(std::string_view text, std::string& why) {
  auto number = [&](std::size_t pos, std::size_t count) { return Digits(text, pos, count); };
  auto literal = [&](std::size_t pos, char c) { return pos < text.size() && text[pos] == c; };
  // All fields are read before any is judged; in a text that is too short the missing ones are
  // simply empty and fail the form check.
  std::optional<int> year = number(0, 4), month = number(5, 2), day = number(8, 2),
                     hour = number(11, 2), minute = number(14, 2), second = number(17, 2),
                     offset_hours = number(20, 2), offset_minutes = number(22, 2);
  bool sign = literal(19, '+') || literal(19, '-');
  if (!year || !literal(4, '-') || !month || !literal(7, '-') || !day || !literal(10, 'T') ||
      !hour || !literal(13, ':') || !minute || !literal(16, ':') || !second || !sign ||
      !offset_hours || !offset_minutes) {
    why = "does not have the form 2006-01-02T15:04:05-0700";
    return std::nullopt;
  }
  // The form takes 19 characters for date and time and 5 for the offset. The check above proved
  // that 24 are there, so substr cannot throw; a trailing "Z" is reported as extra text.
  if (text.size() > 24) {
    why = "extra text: " + Sprintf("%q", {std::string(text.substr(24))});
    return std::nullopt;
  }
  // Names the first field out of range. The month is tested before the day because DaysIn relies
  // on it: 2023-02-29 fails on "day", as February has 28 days that year.
  const char* range = nullptr;
  if (*month < 1 || *month > 12) {
    range = "month";
  } else if (*day < 1 || *day > DaysIn(*month, *year)) {
    range = "day";
  } else if (*hour > 23) {
    range = "hour";
  } else if (*minute > 59) {
    range = "minute";
  } else if (*second > 59) {
    range = "second";
  } else if (*offset_hours > 24) {
    // The limit is inclusive: 24 passes here, as 60 does for the offset minutes below.
    range = "time zone offset hour";
  } else if (*offset_minutes > 60) {
    range = "time zone offset minute";
  }
  if (range != nullptr) {
    why = std::string(range) + " out of range";
    return std::nullopt;
  }
  // For "-0330" this is (3 * 3600 + 30 * 60) * -1 = -12600.
  int offset = (*offset_hours * 3600 + *offset_minutes * 60) * (text[19] == '-' ? -1 : 1);
  return Stamp{*year, *month, *day, *hour, *minute, *second, offset, std::string(text.substr(19))};
}

}  // namespace

std::string formatDate(std::string_view text) {
  // Empty text is not an error, so it returns before anything is logged.
  if (text.empty()) return {};
  std::string why;
  std::optional<Stamp> stamp = Parse(text, why);
  if (!stamp) {
    vnlog::Errorf("Error parsing date: %s",
                  {"parsing time " + Sprintf("%q", {std::string(text)}) + ": " + why});
    return std::string(text);
  }
  std::tm fields{};
  fields.tm_year = stamp->year - 1900;
  fields.tm_mon = stamp->month - 1;
  fields.tm_mday = stamp->day;
  fields.tm_hour = stamp->hour;
  fields.tm_min = stamp->minute;
  fields.tm_sec = stamp->second;
  std::time_t wall = timegm(&fields);  // also fills the weekday of the date as sent
  // timegm read the fields as if they were UTC, so the offset is taken off to get the real moment:
  // 10:15:30+0200 is 7200 seconds earlier, 08:15:30 UTC.
  std::time_t moment = wall - stamp->offset_seconds;

  static std::once_flag zone_read;
  // localtime_r is not required to read the time zone setting itself, so it is loaded once, also
  // when several threads format dates.
  std::call_once(zone_read, [] { tzset(); });
  std::tm local{};
  std::string zone = stamp->offset_text;
  // The offsets are compared at that very moment, so summer time counts: +0200 in July becomes
  // "CEST" on a machine in Berlin, but stays "+0200" on one set to UTC.
  if (localtime_r(&moment, &local) != nullptr && local.tm_gmtoff == stamp->offset_seconds &&
      local.tm_zone != nullptr && local.tm_zone[0] != '\0') {
    zone = local.tm_zone;
  }
  char buffer[64];
  // The ranges checked in Parse keep this text at 26 characters, the closing space before the zone
  // included, well within the buffer.
  std::snprintf(buffer, sizeof buffer, "%s, %02d %s %04d %02d:%02d:%02d ",
                kWeekdays[fields.tm_wday], stamp->day, kMonths[stamp->month - 1], stamp->year,
                stamp->hour, stamp->minute, stamp->second);
  return buffer + zone;
}

}  // namespace vn::commands
