#pragma once

#include <chrono>
#include <expected>
#include <string>
#include <string_view>

namespace vn {

/// A date and time as written: the wall-clock fields and the offset east of UTC they were
/// written in.
struct DateTime {
  int year = 1;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  std::chrono::nanoseconds fraction{0};
  std::chrono::seconds offset{0};

  /// The moment, in whole seconds (the fraction left out).
  std::chrono::sys_seconds Moment() const;
  /// 0 for Sunday to 6 for Saturday.
  int Weekday() const;
};

/// The written forms a date and time is read in.
enum class TimeForm {
  /// RFC 3339: 2006-01-02T15:04:05[.fraction](Z|+07:00|-07:00).
  kRfc3339,
  /// RFC 3339 as Kubernetes credential plugins may write it: also "t" and "z" in lower case,
  /// and a leap second (:60).
  kRfc3339Lenient,
  /// The schema registry's stamps: 2006-01-02T15:04:05-0700 (no fraction, an offset always, of
  /// up to 24 hours and 60 minutes).
  kNumericOffset,
};

/// Why a text is not a date and time of its form.
struct TimeError {
  enum class Kind {
    /// The text does not have the shape of its form.
    kForm,
    /// `field` is out of range.
    kRange,
    /// A "." without digits after the seconds.
    kFraction,
    /// No zone, or one of another shape.
    kZone,
    /// A zone of the right shape whose hours or minutes are no numbers or out of range.
    kOffset,
    /// Text after a complete date and time (`field` holds it).
    kExtra,
  };
  Kind kind;
  /// kRange: "month", "day", "hour", "minute", "second", "time zone offset hour" or
  /// "time zone offset minute"; kExtra: the text after the date and time.
  std::string field;
};

/// Reads `text` in `form`. First its shape up to the seconds (for kNumericOffset the whole text,
/// offset included, then nothing after it), then the fields' ranges in the text's order, then
/// for RFC 3339 the fraction and the zone (anything after the zone makes it a bad zone).
std::expected<DateTime, TimeError> ParseDateTime(std::string_view text,
                                                 TimeForm form = TimeForm::kRfc3339);

/// 28 to 31; `month` is 1 to 12.
int DaysInMonth(int year, int month);

/// `time` in the local zone: the wall-clock fields and the zone's offset at that moment.
DateTime LocalDateTime(std::chrono::sys_seconds time);

/// `time` in the local zone as RFC 3339 to the second: "2024-05-01T10:15:30+02:00", "Z" for
/// UTC, a year of four digits also before 1000.
std::string FormatRfc3339(std::chrono::sys_seconds time);
/// The same for a clock time, which ends in 2262 (a time in whole seconds reaches further).
std::string FormatRfc3339(std::chrono::system_clock::time_point time);

/// The local date and time that starts a line of the platform's standard logger:
/// "2024/05/01 10:15:30".
std::string FormatLoggerStamp(std::chrono::sys_seconds time);
/// The local date and time in the name of a file set aside: "20240501-101530".
std::string FormatFileStamp(std::chrono::sys_seconds time);
/// The local month, day and time to the microsecond of a log line's header:
/// "0501 10:15:30.123456".
std::string FormatLogHeaderStamp(std::chrono::system_clock::time_point time);

/// "Thu, 04 May 2023 10:15:30 " followed by `zone`: the fields as written, in the layout of
/// RFC 1123 dates.
std::string FormatWeekdayDate(const DateTime& time, std::string_view zone);

}  // namespace vn
