/*
 * Checks the `group-reset` flags and turns them into options, without asking or printing anything.
 * The checks run in a fixed order and the first failure is returned, so the user sees one message
 * at a time. Date-times are checked by hand in IsRfc3339DateTime, on the helpers Digits and
 * DaysInMonth, and the text is passed on unconverted.
 */
#include "commands/groups/group_reset_options.h"

#include "core/strings.h"
#include "i18n/i18n.h"
#include "i18n/printf.h"

namespace vn::commands {

namespace {

// Reads `count` digits at `pos` into `value`.
bool Digits(std::string_view text, std::size_t pos, std::size_t count, int& value) {
  // Keeps the loop within the text, so callers may ask for digits past its end.
  if (pos + count > text.size()) return false;
  value = 0;
  for (std::size_t i = pos; i < pos + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

// `month` must be 1 to 12, as it indexes the table, so callers check it first. For February, 2024
// and 2000 give 29 days, 1900 gives 28.
int DaysInMonth(int year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

bool IsRfc3339DateTime(std::string_view text) {
  int year, month, day, hour, minute, second;
  // The length test precedes the fixed positions: with 19 characters, indexes 0 to 18 exist.
  if (!Digits(text, 0, 4, year) || text.size() < 19 || text[4] != '-' ||
      !Digits(text, 5, 2, month) || text[7] != '-' || !Digits(text, 8, 2, day) || text[10] != 'T' ||
      !Digits(text, 11, 2, hour) || text[13] != ':' || !Digits(text, 14, 2, minute) ||
      text[16] != ':' || !Digits(text, 17, 2, second)) {
    return false;
  }
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 ||
      minute > 59 || second > 59) {
    return false;
  }
  std::size_t pos = 19;
  if (pos < text.size() && text[pos] == '.') {
    std::size_t digits = ++pos;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
    if (pos == digits) return false;
  }
  std::string_view zone = text.substr(pos);
  if (zone == "Z") return true;
  int zone_hour, zone_minute;
  return zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && Digits(zone, 1, 2, zone_hour) &&
         zone[3] == ':' && Digits(zone, 4, 2, zone_minute) && zone_hour < 24 && zone_minute < 60;
}

Result<GroupResetOptions> CheckGroupResetFlags(const GroupResetFlags& flags) {
  if (flags.group.empty()) return Fail(T("GROUP_ARG_GROUP_REQUIRED"));
  // Equal sides mean that both or neither were given: no topic without all_topics is true == true,
  // a topic with it false == false.
  if (flags.topic.empty() == !flags.all_topics) return Fail(T("GROUP_RESET_ARG_TOPICS_WARNING"));
  GroupResetOptions options{.group = flags.group,
                            .topic = flags.all_topics ? "" : flags.topic,
                            .mode = ToLower(flags.mode),
                            .value = flags.value};
  if (options.mode.empty()) return Fail(T("GROUP_RESET_ARG_MODE_REQUIRED"));
  if (options.mode != "earliest" && options.mode != "latest" && options.mode != "datetime") {
    return Fail(Sprintf(T("GROUP_RESET_ARG_UNKNOWN_MODE"), {flags.mode}));
  }
  if (options.mode == "datetime") {
    if (flags.value.empty()) {
      return Fail(Sprintf(T("GROUP_RESET_ARG_VALUE_REQUIRED"), {flags.mode}));
    }
    if (!IsRfc3339DateTime(flags.value)) {
      return Fail(T("GROUP_RESET_ARG_INVALID_DATETIME_VALUE"));
    }
  }
  // Dry-run is tested first and so wins over execute; with neither, the decision keeps its default
  // kAsk.
  if (flags.dry_run) {
    options.decision = ResetDecision::kPreview;
  } else if (flags.execute) {
    options.decision = ResetDecision::kExecute;
  }
  return options;
}

}  // namespace vn::commands
