/*
 * Turns registry time stamps into display text. The stamp is parsed, its offset is compared with
 * the local zone's offset at that same moment, and the zone label is chosen from the result.
 */
#include "commands/schemas/schema_date.h"

#include <ctime>
#include <mutex>

#include "core/time.h"
#include "i18n/printf.h"
#include "log/vnlog.h"

namespace vn::commands {

namespace {

std::string Reason(const TimeError& error) {
  switch (error.kind) {
    case TimeError::Kind::kRange:
      return error.field + " out of range";
    case TimeError::Kind::kExtra:
      return "extra text: " + Sprintf("%q", {error.field});
    default:
      return "does not have the form 2006-01-02T15:04:05-0700";
  }
}

}  // namespace

std::string formatDate(std::string_view text) {
  if (text.empty()) return {};
  auto stamp = ParseDateTime(text, TimeForm::kNumericOffset);
  if (!stamp) {
    vnlog::Errorf("Error parsing date: %s", {"parsing time " + Sprintf("%q", {std::string(text)}) +
                                             ": " + Reason(stamp.error())});
    return std::string(text);
  }
  std::time_t moment = static_cast<std::time_t>(stamp->Moment().time_since_epoch().count());
  static std::once_flag zone_read;
  // localtime_r need not read the TZ setting itself, so tzset runs first, once per process even
  // with several threads.
  std::call_once(zone_read, [] { tzset(); });
  std::tm local{};
  // Date and time take 19 characters, so for "2023-05-04T10:15:30+0000" the rest is "+0000".
  // Parsing has succeeded by now, so the text is long enough.
  std::string zone(text.substr(19));
  if (localtime_r(&moment, &local) != nullptr && local.tm_gmtoff == stamp->offset.count() &&
      local.tm_zone != nullptr && local.tm_zone[0] != '\0') {
    zone = local.tm_zone;
  }
  return FormatWeekdayDate(*stamp, zone);
}

}  // namespace vn::commands
