#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "api/models/json_members.h"

namespace vn::api {

/// The consumer group list (`Groups` of the admin API, named apart from the operation): the
/// answer is an array of group ids.
using GroupList = std::vector<std::string>;

/// One topic partition assigned to a group member.
struct Assignment {
  std::string topic;
  long long partition = 0;

  static constexpr auto kJsonFields =
      std::tuple{Always("topic", &Assignment::topic), Always("partition", &Assignment::partition)};

  bool operator==(const Assignment&) const = default;
};

/// One member of a consumer group (consumer_id, client_id and host omitted when empty).
struct Member {
  std::string consumer_id;
  std::string client_id;
  std::string host;
  std::vector<Assignment> assignments;

  static constexpr auto kJsonFields =
      std::tuple{UnlessEmpty("consumer_id", &Member::consumer_id),
                 UnlessEmpty("client_id", &Member::client_id), UnlessEmpty("host", &Member::host),
                 Always("assignments", &Member::assignments)};

  bool operator==(const Member&) const = default;
};

/// The committed and end offsets of one topic partition for a group.
struct Offset {
  std::string topic;
  long long partition = 0;
  long long current_offset = 0;
  long long end_offset = 0;

  static constexpr auto kJsonFields = std::tuple{
      Always("topic", &Offset::topic), Always("partition", &Offset::partition),
      Always("current_offset", &Offset::current_offset), Always("end_offset", &Offset::end_offset)};

  bool operator==(const Offset&) const = default;
};

/// One consumer group with its members and offsets.
struct GroupDetail {
  std::string group_id;
  std::string state;
  std::vector<Member> members;
  std::vector<Offset> offsets;

  static constexpr auto kJsonFields = std::tuple{
      Always("group_id", &GroupDetail::group_id), Always("state", &GroupDetail::state),
      Always("members", &GroupDetail::members), Always("offsets", &GroupDetail::offsets)};

  bool operator==(const GroupDetail&) const = default;
};

/// The body of an offset reset; every member omitted when empty or false.
struct GroupOffsetUpdate {
  std::string topic;
  std::string mode;
  std::string value;
  bool execute = false;

  static constexpr auto kJsonFields =
      std::tuple{UnlessEmpty("topic", &GroupOffsetUpdate::topic),
                 UnlessEmpty("mode", &GroupOffsetUpdate::mode),
                 UnlessEmpty("value", &GroupOffsetUpdate::value),
                 UnlessEmpty("execute", &GroupOffsetUpdate::execute)};

  bool operator==(const GroupOffsetUpdate&) const = default;
};

/// The new offset of one topic partition after (or in preview of) a reset.
struct GroupOffsetResult {
  std::string topic;
  long long partition = 0;
  long long offset = 0;

  static constexpr auto kJsonFields = std::tuple{Always("topic", &GroupOffsetResult::topic),
                                                 Always("partition", &GroupOffsetResult::partition),
                                                 Always("offset", &GroupOffsetResult::offset)};

  bool operator==(const GroupOffsetResult&) const = default;
};

/// The answer of an offset reset: an array of GroupOffsetResult.
using GroupOffsetResults = std::vector<GroupOffsetResult>;

}  // namespace vn::api
