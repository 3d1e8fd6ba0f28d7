/*
 * Turns written dates into wall-clock fields, and moments into text. ParseDateTime hands the text
 * to one of two readers; both take the fixed columns up to the seconds through ReadFields, then
 * check them with OutOfRange before adding the offset. That check matters later: Moment, Weekday
 * and FormatWeekdayDate build calendar dates or index tables without checking the month again. The
 * formatters that take a moment go through LocalDateTime, so their text depends on the process's
 * time zone, while FormatWeekdayDate prints the fields as they stand.
 */
#include "core/time.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>

namespace vn {

namespace {

using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;

constexpr const char* kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Exactly `count` decimal digits at `pos`.
std::optional<int> Digits(std::string_view text, std::size_t pos, std::size_t count) {
  // A range past the end counts as missing digits, so callers may ask for a column without
  // checking the text's length first.
  if (pos + count > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = pos; i < pos + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

bool Is(std::string_view text, std::size_t pos, char upper, bool lower_too) {
  if (pos >= text.size()) return false;
  // With `lower_too`, `upper` must be a capital letter for the shift to make sense: 'T' - 'A' +
  // 'a' is 't'.
  return text[pos] == upper || (lower_too && text[pos] == upper - 'A' + 'a');
}

std::unexpected<TimeError> Failure(TimeError::Kind kind, std::string field = {}) {
  return std::unexpected(TimeError{kind, std::move(field)});
}

// The fields up to the seconds, "2006-01-02T15:04:05", when the text has their shape.
std::optional<DateTime> ReadFields(std::string_view text, bool lower_case_t) {
  auto year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2);
  auto hour = Digits(text, 11, 2), minute = Digits(text, 14, 2), second = Digits(text, 17, 2);
  // The digit tests come first: once the seconds at columns 17 and 18 were read, the text has at
  // least 19 characters, so the separators can be indexed directly.
  if (!year || !month || !day || !hour || !minute || !second || text[4] != '-' || text[7] != '-' ||
      !Is(text, 10, 'T', lower_case_t) || text[13] != ':' || text[16] != ':') {
    return std::nullopt;
  }
  DateTime time;
  time.year = *year;
  time.month = *month;
  time.day = *day;
  time.hour = *hour;
  time.minute = *minute;
  time.second = *second;
  return time;
}

// The first field of the date and time out of range, if any.
const char* OutOfRange(const DateTime& time, int last_second) {
  // The month goes first because DaysInMonth uses it as a table index. Hour, minute and second
  // need no lower bound, since Digits reads no sign.
  if (time.month < 1 || time.month > 12) return "month";
  if (time.day < 1 || time.day > DaysInMonth(time.year, time.month)) return "day";
  if (time.hour > 23) return "hour";
  if (time.minute > 59) return "minute";
  if (time.second > last_second) return "second";
  return nullptr;
}

seconds Offset(char sign, int offset_hours, int offset_minutes) {
  seconds offset = hours(offset_hours) + minutes(offset_minutes);
  // The sign covers hours and minutes together: -0730 is -(7 h + 30 min), or -27000 seconds.
  return sign == '-' ? -offset : offset;
}

// 2006-01-02T15:04:05-0700: the whole shape first, then the ranges.
std::expected<DateTime, TimeError> ParseNumericOffset(std::string_view text) {
  std::optional<DateTime> time = ReadFields(text, false);
  auto offset_hours = Digits(text, 20, 2), offset_minutes = Digits(text, 22, 2);
  if (!time || !(Is(text, 19, '+', false) || Is(text, 19, '-', false)) || !offset_hours ||
      !offset_minutes) {
    return Failure(TimeError::Kind::kForm);
  }
  if (text.size() > 24) return Failure(TimeError::Kind::kExtra, std::string(text.substr(24)));
  if (const char* field = OutOfRange(*time, 59)) return Failure(TimeError::Kind::kRange, field);
  // Offsets up to 24 hours and 60 minutes pass, as they always have: the stamp is shown as sent.
  if (*offset_hours > 24) return Failure(TimeError::Kind::kRange, "time zone offset hour");
  if (*offset_minutes > 60) return Failure(TimeError::Kind::kRange, "time zone offset minute");
  // The sign at column 19 was checked with the shape. The largest offset let through, +2460,
  // becomes 25 hours, or 90000 seconds.
  time->offset = Offset(text[19], *offset_hours, *offset_minutes);
  return *time;
}

std::expected<DateTime, TimeError> ParseRfc3339(std::string_view text, bool lenient) {
  std::optional<DateTime> time = ReadFields(text, lenient);
  if (!time) return Failure(TimeError::Kind::kForm);
  // A lenient :60 stays in the fields as 60; Moment then simply adds it, so 23:59:60 is the same
  // moment as 00:00:00 of the next day.
  if (const char* field = OutOfRange(*time, lenient ? 60 : 59)) {
    return Failure(TimeError::Kind::kRange, field);
  }
  std::size_t pos = 19;
  if (pos < text.size() && text[pos] == '.') {
    const std::size_t first = ++pos;
    // The first digit is worth 100000000 ns and each further one a tenth of that: ".25" adds
    // 200000000 + 50000000, a quarter of a second. After nine digits the scale is 0, so longer
    // fractions add nothing and cannot overflow.
    long long scale = 100000000;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
      // Digits past nanoseconds are read and dropped.
      time->fraction += std::chrono::nanoseconds((text[pos] - '0') * scale);
      scale /= 10;
      ++pos;
    }
    if (pos == first) return Failure(TimeError::Kind::kFraction);
  }
  // `pos` is at most the text's size, so a text that ends here gives an empty zone, reported as
  // kZone below.
  std::string_view zone = text.substr(pos);
  if (zone.size() == 1 && Is(zone, 0, 'Z', lenient)) return *time;
  if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || zone[3] != ':') {
    return Failure(TimeError::Kind::kZone);
  }
  auto offset_hours = Digits(zone, 1, 2), offset_minutes = Digits(zone, 4, 2);
  if (!offset_hours || !offset_minutes || *offset_hours > 23 || *offset_minutes > 59) {
    return Failure(TimeError::Kind::kOffset);
  }
  time->offset = Offset(zone[0], *offset_hours, *offset_minutes);
  return *time;
}

std::chrono::sys_days Date(const DateTime& time) {
  return std::chrono::sys_days(std::chrono::year_month_day{
      std::chrono::year(time.year), std::chrono::month(static_cast<unsigned>(time.month)),
      std::chrono::day(static_cast<unsigned>(time.day))});
}

}  // namespace

std::chrono::sys_seconds DateTime::Moment() const {
  // The offset is east of UTC, so it is subtracted: 10:15:30 at +02:00 is 08:15:30 UTC.
  return Date(*this) + hours(hour) + minutes(minute) + seconds(second) - offset;
}

int DateTime::Weekday() const {
  // This is the weekday of the date as written, not of the UTC moment: 2024-05-01T00:30:00+02:00
  // is a Wednesday, though in UTC it is still Tuesday.
  return static_cast<int>(std::chrono::weekday(Date(*this)).c_encoding());
}

std::expected<DateTime, TimeError> ParseDateTime(std::string_view text, TimeForm form) {
  switch (form) {
    case TimeForm::kRfc3339:
      return ParseRfc3339(text, false);
    case TimeForm::kRfc3339Lenient:
      return ParseRfc3339(text, true);
    case TimeForm::kNumericOffset:
      return ParseNumericOffset(text);
  }
  // Reached only when `form` holds none of the enumerators.
  return Failure(TimeError::Kind::kForm);
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Century years are leap only when divisible by 400: 2000 is, 1900 is not. The month is not
  // checked before it indexes the table.
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

DateTime LocalDateTime(std::chrono::sys_seconds time) {
  std::time_t seconds = static_cast<std::time_t>(time.time_since_epoch().count());
  std::tm local{};
  // localtime_r fills the caller's own buffer, so threads do not share a result as they would with
  // localtime. Its years count from 1900 and its months from 0, hence the shifts below.
  localtime_r(&seconds, &local);
  DateTime fields;
  fields.year = local.tm_year + 1900;
  fields.month = local.tm_mon + 1;
  fields.day = local.tm_mday;
  fields.hour = local.tm_hour;
  fields.minute = local.tm_min;
  fields.second = local.tm_sec;
  fields.offset = std::chrono::seconds(local.tm_gmtoff);
  return fields;
}

std::string FormatRfc3339(std::chrono::sys_seconds time) {
  DateTime local = LocalDateTime(time);
  char text[64];
  // Four digits of year also before 1000.
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", local.year, local.month,
                local.day, local.hour, local.minute, local.second);
  std::string formatted = text;
  long long offset = local.offset.count();
  // Any zone whose offset is zero at that moment gets "Z", not just UTC itself.
  if (offset == 0) return formatted + "Z";
  char sign = offset < 0 ? '-' : '+';
  // The sign is taken off before dividing, or both parts would print a minus of their own: -19800
  // becomes '-', 5 and 30, so "-05:30". Leftover seconds of an offset are dropped.
  if (offset < 0) offset = -offset;
  std::snprintf(text, sizeof text, "%c%02lld:%02lld", sign, offset / 3600, (offset % 3600) / 60);
  return formatted + text;
}

std::string FormatRfc3339(std::chrono::system_clock::time_point time) {
  // floor rounds down before the epoch too: half a second before it belongs to second -1, where a
  // plain cast would give 0.
  return FormatRfc3339(std::chrono::floor<std::chrono::seconds>(time));
}

std::string FormatLoggerStamp(std::chrono::sys_seconds time) {
  DateTime local = LocalDateTime(time);
  char text[64];
  std::snprintf(text, sizeof text, "%d/%02d/%02d %02d:%02d:%02d", local.year, local.month,
                local.day, local.hour, local.minute, local.second);
  return text;
}

std::string FormatFileStamp(std::chrono::sys_seconds time) {
  DateTime local = LocalDateTime(time);
  char text[64];
  std::snprintf(text, sizeof text, "%d%02d%02d-%02d%02d%02d", local.year, local.month, local.day,
                local.hour, local.minute, local.second);
  return text;
}

std::string FormatLogHeaderStamp(std::chrono::system_clock::time_point time) {
  std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                    time - std::chrono::system_clock::from_time_t(seconds))
                    .count();
  // For example, 0.25 s before the epoch, cut to second 0, leaves -250000; this turns it into
  // 750000 in second -1, keeping the six digits free of a sign.
  if (micros < 0) {  // times before the epoch round the other way
    micros += 1000000;
    --seconds;
  }
  DateTime local = LocalDateTime(std::chrono::sys_seconds(std::chrono::seconds(seconds)));
  char text[40];
  std::snprintf(text, sizeof text, "%02d%02d %02d:%02d:%02d.%06lld", local.month, local.day,
                local.hour, local.minute, local.second, static_cast<long long>(micros));
  return text;
}

std::string FormatWeekdayDate(const DateTime& time, std::string_view zone) {
  auto fits = [](int value, int most) { return value >= 0 && value <= most; };
  // Values that would need a sign or more digits than their columns take the snprintf path below,
  // where %04d and %02d are minimum widths and grow. Both paths must keep the same layout. The
  // month is not tested here: it must be 1 to 12 for either.
  if (fits(time.year, 9999) && fits(time.day, 99) && fits(time.hour, 99) && fits(time.minute, 99) &&
      fits(time.second, 99)) {
    // The common case without the formatter (a listing writes a date a row): its digits in place.
    char text[26];
    auto digits = [&text](std::size_t at, int value, int count) {
      // Fills from the right, so missing leading digits become zeros: 7 in two columns gives "07".
      for (int i = count - 1; i >= 0; --i, value /= 10)
        text[at + i] = static_cast<char>('0' + value % 10);
    };
    std::copy_n(kWeekdays[time.Weekday()], 3, text);
    text[3] = ',';
    text[4] = ' ';
    digits(5, time.day, 2);
    text[7] = ' ';
    std::copy_n(kMonths[time.month - 1], 3, text + 8);
    text[11] = ' ';
    digits(12, time.year, 4);
    text[16] = ' ';
    digits(17, time.hour, 2);
    text[19] = ':';
    digits(20, time.minute, 2);
    text[22] = ':';
    digits(23, time.second, 2);
    text[25] = ' ';
    // `text` has no terminating null, so its length of 26, trailing space included, is passed
    // along.
    std::string formatted(text, sizeof text);
    formatted.append(zone);
    return formatted;
  }
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%s, %02d %s %04d %02d:%02d:%02d ",
                kWeekdays[time.Weekday()], time.day, kMonths[time.month - 1], time.year, time.hour,
                time.minute, time.second);
  std::string formatted = buffer;
  formatted.append(zone);
  return formatted;
}

}  // namespace vn
