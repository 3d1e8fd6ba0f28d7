#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace vn::api {

/// The consumer group list (`Groups` of the admin API, named apart from the operation): the
/// answer is an array of group ids.
using GroupList = std::vector<std::string>;

/// One topic partition assigned to a group member.
struct Assignment {
  std::string topic;
  long long partition = 0;

  bool operator==(const Assignment&) const = default;
};

/// One member of a consumer group (consumer_id, client_id and host omitted when empty).
struct Member {
  std::string consumer_id;
  std::string client_id;
  std::string host;
  std::vector<Assignment> assignments;

  bool operator==(const Member&) const = default;
};

/// The committed and end offsets of one topic partition for a group.
struct Offset {
  std::string topic;
  long long partition = 0;
  long long current_offset = 0;
  long long end_offset = 0;

  bool operator==(const Offset&) const = default;
};

/// One consumer group with its members and offsets.
struct GroupDetail {
  std::string group_id;
  std::string state;
  std::vector<Member> members;
  std::vector<Offset> offsets;

  bool operator==(const GroupDetail&) const = default;
};

/// The body of an offset reset; every member omitted when empty or false.
struct GroupOffsetUpdate {
  std::string topic;
  std::string mode;
  std::string value;
  bool execute = false;

  bool operator==(const GroupOffsetUpdate&) const = default;
};

/// The new offset of one topic partition after (or in preview of) a reset.
struct GroupOffsetResult {
  std::string topic;
  long long partition = 0;
  long long offset = 0;

  bool operator==(const GroupOffsetResult&) const = default;
};

/// The answer of an offset reset: an array of GroupOffsetResult.
using GroupOffsetResults = std::vector<GroupOffsetResult>;

void from_json(const nlohmann::json& json, Assignment& assignment);
void to_json(nlohmann::ordered_json& json, const Assignment& assignment);
void from_json(const nlohmann::json& json, Member& member);
void to_json(nlohmann::ordered_json& json, const Member& member);
void from_json(const nlohmann::json& json, Offset& offset);
void to_json(nlohmann::ordered_json& json, const Offset& offset);
void from_json(const nlohmann::json& json, GroupDetail& group);
void to_json(nlohmann::ordered_json& json, const GroupDetail& group);
void from_json(const nlohmann::json& json, GroupOffsetUpdate& update);
void to_json(nlohmann::ordered_json& json, const GroupOffsetUpdate& update);
void from_json(const nlohmann::json& json, GroupOffsetResult& result);
void to_json(nlohmann::ordered_json& json, const GroupOffsetResult& result);

}  // namespace vn::api
