/*
 * Answers consumer group requests from the simulated cluster data: listing, detail, offset reset
 * and deletion. The functions that take an id look the group up in data.groups and refuse with 404
 * when it is absent, and the changing ones finish their checks before they touch the data. A reset
 * turns its mode into one offset per partition; for datetime the text goes through ParseDateTime
 * to epoch milliseconds and then through OffsetForTime for each partition. Nothing is locked here,
 * so the caller must hold the data for the whole call.
 */
#include "vn-sim/groups_api.h"

#include <chrono>
#include <set>

#include "core/strings.h"
#include "vn-sim/body.h"

namespace vn::sim {

namespace {

// Returning std::unexpected rather than a full result lets functions with either ApiResult<Json>
// or ApiResult<void> return it directly.
std::unexpected<ApiError> GroupNotFound(std::string_view id) {
  return Refuse(404, "Consumer group '" + std::string(id) + "' not found.");
}

// Reads exactly `count` decimal digits at `pos`, with no sign or space allowed: "05" gives 5, "+5"
// gives nothing.
std::optional<int> Digits(std::string_view text, size_t pos, size_t count) {
  // Callers may pass a position near or past the end, as the zone parsing does, so the range is
  // checked before a character is read.
  if (pos + count > text.size()) return std::nullopt;
  int value = 0;
  for (size_t i = pos; i < pos + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// A group may hold offsets for a topic or partition the cluster does not have; these report 0
// instead of failing. The partition number is used as the index into the partitions vector.
int64_t EndOffsetOf(const ClusterData& data, const std::string& topic, int partition) {
  auto it = data.topics.find(topic);
  if (it == data.topics.end() || partition < 0 ||
      partition >= static_cast<int>(it->second.partitions.size()))
    return 0;
  return it->second.partitions[static_cast<size_t>(partition)].end_offset;
}

}  // namespace

// Reads the date and time at fixed positions, then an optional fraction and a mandatory zone. The
// minimum of 20 characters is the 19 of the date and time plus at least one for the zone, which
// also makes the separator checks below stay in range. For example,
// "2024-05-01T12:00:00.250+02:00" is 10:00:00.250 UTC and gives 1714557600250.
std::optional<int64_t> ParseDateTime(std::string_view s) {
  using namespace std::chrono;
  // YYYY-MM-DDTHH:MM:SS
  if (s.size() < 20 || s[4] != '-' || s[7] != '-' || (s[10] != 'T' && s[10] != 't') ||
      s[13] != ':' || s[16] != ':')
    return std::nullopt;
  auto year = Digits(s, 0, 4), month = Digits(s, 5, 2), day = Digits(s, 8, 2);
  auto hour = Digits(s, 11, 2), minute = Digits(s, 14, 2), second = Digits(s, 17, 2);
  if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
  year_month_day date{std::chrono::year(*year), std::chrono::month(static_cast<unsigned>(*month)),
                      std::chrono::day(static_cast<unsigned>(*day))};
  // date.ok() refuses days the calendar lacks, such as 2023-02-29. Second 60 is let through for
  // leap seconds and counts as the first second of the next minute.
  if (!date.ok() || *hour > 23 || *minute > 59 || *second > 60) return std::nullopt;
  size_t pos = 19;
  int64_t millis = 0;
  if (pos < s.size() && s[pos] == '.') {
    size_t start = ++pos;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
      // Only the first three fraction digits count, the rest are read and dropped: ".2509" gives
      // 250.
      if (pos - start < 3) millis = millis * 10 + (s[pos] - '0');
      ++pos;
    }
    if (pos == start) return std::nullopt;
    // Short fractions are scaled up to milliseconds: ".5" is read as 5 and becomes 500.
    for (size_t n = pos - start; n < 3; ++n) millis *= 10;
  }
  int64_t offset_minutes = 0;
  if (pos < s.size() && (s[pos] == 'Z' || s[pos] == 'z')) {
    ++pos;
  } else if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
    auto oh = Digits(s, pos + 1, 2), om = Digits(s, pos + 4, 2);
    if (!oh || !om || pos + 3 >= s.size() || s[pos + 3] != ':' || *oh > 23 || *om > 59)
      return std::nullopt;
    // A positive zone is ahead of UTC, so the signed minutes are subtracted later: +02:00 gives
    // 120 and moves the time two hours back.
    offset_minutes = (s[pos] == '+' ? 1 : -1) * (*oh * 60 + *om);
    pos += 6;
  } else {
    return std::nullopt;
  }
  // Text left over after the zone makes the whole value invalid.
  if (pos != s.size()) return std::nullopt;
  int64_t days = sys_days(date).time_since_epoch().count();
  int64_t seconds = days * 86400 + *hour * 3600 + *minute * 60 + *second - offset_minutes * 60;
  return seconds * 1000 + millis;
}

// With a history from 0 to 1000 ms and an end offset of 10, the time 250 gives k = 2.5 and so
// offset 3, whose record is at 300 ms.
int64_t OffsetForTime(const ClusterData& data, const Partition& partition, int64_t time_ms) {
  int64_t end = partition.end_offset;
  int64_t span = data.history_end_ms - data.history_start_ms;
  int64_t offset;
  if (end <= 0 || time_ms <= data.history_start_ms) {
    // The span test comes before the division below, which would otherwise divide by zero for a
    // history without length.
    offset = 0;
  } else if (time_ms > data.history_end_ms || span <= 0) {
    offset = end;
  } else {
    // Record k carries the time start + k * span / end; find the first k at or after time_ms.
    long double k = static_cast<long double>(time_ms - data.history_start_ms) * end / span;
    offset = static_cast<int64_t>(k);
    if (static_cast<long double>(offset) < k) ++offset;
    offset = std::min(offset, end);
  }
  // Records before start_offset are no longer there, so an earlier result moves up to it, even on
  // the branch that chose 0.
  return std::max(offset, partition.start_offset);
}

Page ListGroups(const ClusterData& data, const NameFilter& filter, const PageRequest& page) {
  Page result;
  for (const auto& [id, group] : data.groups) {
    if (!filter.Matches(id)) continue;
    // Before the increment, total is the zero-based position of this match. It goes on counting
    // past the page, so the caller gets the size of the whole filtered list.
    if (page.Holds(result.total)) result.items.push_back(id);
    ++result.total;
  }
  return result;
}

ApiResult<Json> GroupDetail(const ClusterData& data, std::string_view id) {
  auto it = data.groups.find(std::string(id));
  if (it == data.groups.end()) return GroupNotFound(id);
  const Group& group = it->second;
  Json members = Json::array();
  for (const Member& member : group.members) {
    Json assignments = Json::array();
    for (const Assignment& assignment : member.assignments)
      assignments.push_back(Json{{"topic", assignment.topic}, {"partition", assignment.partition}});
    Json record = Json::object();
    // Empty texts are left out of the record, while assignments is written even when it is an
    // empty array.
    if (!member.consumer_id.empty()) record["consumer_id"] = member.consumer_id;
    if (!member.client_id.empty()) record["client_id"] = member.client_id;
    if (!member.host.empty()) record["host"] = member.host;
    record["assignments"] = std::move(assignments);
    members.push_back(std::move(record));
  }
  Json offsets = Json::array();
  for (const auto& [key, current] : group.offsets) {
    offsets.push_back(Json{{"topic", key.first},
                           {"partition", key.second},
                           {"current_offset", current},
                           {"end_offset", EndOffsetOf(data, key.first, key.second)}});
  }
  Json detail = Json::object();
  detail["group_id"] = group.id;
  detail["state"] = group.state;
  detail["members"] = std::move(members);
  detail["offsets"] = std::move(offsets);
  return detail;
}

// Works in two phases: compute the offset of each partition concerned, then store them if execute
// is true. Without execute the same results are returned as a preview and the group stays as it
// was.
ApiResult<Json> ResetGroupOffsets(ClusterData& data, std::string_view id,
                                  const nlohmann::json& body) {
  auto topic = StringMember(body, "topic");
  if (!topic) return std::unexpected(topic.error());
  auto mode = StringMember(body, "mode");
  if (!mode) return std::unexpected(mode.error());
  auto value = StringMember(body, "value");
  if (!value) return std::unexpected(value.error());
  auto execute = BoolMember(body, "execute");
  if (!execute) return std::unexpected(execute.error());
  auto it = data.groups.find(std::string(id));
  if (it == data.groups.end()) return GroupNotFound(id);
  Group& group = it->second;

  // The mode is matched without regard to case, and a missing mode is treated like an empty one.
  // The value is parsed only for datetime.
  std::string how = ToLower(mode->value_or(""));
  if (how.empty()) return Refuse(400, "The reset mode is required: earliest, latest or datetime.");
  if (how != "earliest" && how != "latest" && how != "datetime")
    return Refuse(400, "Unknown reset mode '" + **mode + "'. Use earliest, latest or datetime.");
  int64_t time_ms = 0;
  if (how == "datetime") {
    std::optional<int64_t> parsed = ParseDateTime(value->value_or(""));
    if (!parsed)
      return Refuse(400, "The value '" + value->value_or("") +
                             "' is not a date-time of the form YYYY-MM-DDTHH:mm:SS.sss[±hh:mm|Z].");
    time_ms = *parsed;
  }

  // The topics to reset: the one asked for, or every topic the group has offsets or
  // assignments on.
  std::set<std::string> topics;
  if (topic->has_value() && !(*topic)->empty()) {
    // An unknown topic is refused only when it was asked for by name; one gathered from the group
    // itself is skipped in the loop below.
    if (!data.topics.contains(**topic)) return Refuse(404, "Topic '" + **topic + "' not found.");
    topics.insert(**topic);
  } else {
    for (const auto& [key, offset] : group.offsets) topics.insert(key.first);
    for (const Member& member : group.members)
      for (const Assignment& assignment : member.assignments) topics.insert(assignment.topic);
  }

  bool commit = execute->value_or(false);
  // Only a commit needs a group without members, so a preview also works while consumers are
  // active.
  if (commit && !group.members.empty())
    return Refuse(409, "Assignments can only be reset if the group '" + group.id +
                           "' is inactive, but the current state is " + group.state + ".");

  Json results = Json::array();
  std::map<std::pair<std::string, int>, int64_t> updates;
  for (const std::string& name : topics) {
    auto found = data.topics.find(name);
    if (found == data.topics.end()) continue;
    for (const Partition& partition : found->second.partitions) {
      int64_t offset = how == "earliest" ? partition.start_offset
                       : how == "latest" ? partition.end_offset
                                         : OffsetForTime(data, partition, time_ms);
      results.push_back(Json{{"topic", name}, {"partition", partition.id}, {"offset", offset}});
      updates[{name, partition.id}] = offset;
    }
  }
  // Assigning by key also adds partitions the group had no offset for, and leaves offsets of other
  // topics alone.
  if (commit)
    for (const auto& [key, offset] : updates) group.offsets[key] = offset;
  return results;
}

ApiResult<void> DeleteGroup(ClusterData& data, std::string_view id) {
  auto it = data.groups.find(std::string(id));
  if (it == data.groups.end()) return GroupNotFound(id);
  // The refusal and its message come before erase, which invalidates the iterator.
  if (!it->second.members.empty())
    return Refuse(409,
                  "Consumer group '" + it->first + "' cannot be deleted: the group is not empty.");
  data.groups.erase(it);
  return {};
}

}  // namespace vn::sim
