/*
 * Converts consumer group answers and offset resets between JSON and records, through overloads
 * the JSON library picks by argument type. Readers go through ReadMember, so an absent or null
 * member keeps the value the record already had, while a wrong type throws. A group reaches its
 * members and offsets, and a member its assignments, by the same overloads, so one bad value deep
 * inside stops the reading of the whole group.
 */
#include "api/models/group.h"

#include "api/models/json_members.h"

namespace vn::api {

void from_json(const nlohmann::json& json, Assignment& assignment) {
  ReadMember(json, "topic", assignment.topic);
  // A partition sent as 2.0 reads as 2, while 2.5 throws instead of being cut to 2.
  ReadMember(json, "partition", assignment.partition);
}

void to_json(nlohmann::ordered_json& json, const Assignment& assignment) {
  json = {{"topic", assignment.topic}, {"partition", assignment.partition}};
}

void from_json(const nlohmann::json& json, Member& member) {
  ReadMember(json, "consumer_id", member.consumer_id);
  ReadMember(json, "client_id", member.client_id);
  ReadMember(json, "host", member.host);
  ReadMember(json, "assignments", member.assignments);
}

void to_json(nlohmann::ordered_json& json, const Member& member) {
  json = nlohmann::ordered_json::object();
  WriteUnlessEmpty(json, "consumer_id", member.consumer_id);
  WriteUnlessEmpty(json, "client_id", member.client_id);
  WriteUnlessEmpty(json, "host", member.host);
  // Assigned directly, so a member without partitions shows `[]` instead of losing the key.
  json["assignments"] = member.assignments;
}

void from_json(const nlohmann::json& json, Offset& offset) {
  ReadMember(json, "topic", offset.topic);
  ReadMember(json, "partition", offset.partition);
  ReadMember(json, "current_offset", offset.current_offset);
  ReadMember(json, "end_offset", offset.end_offset);
}

// Partition 0 and offset 0 are real values, so zeros are written here.
void to_json(nlohmann::ordered_json& json, const Offset& offset) {
  json = {{"topic", offset.topic},
          {"partition", offset.partition},
          {"current_offset", offset.current_offset},
          {"end_offset", offset.end_offset}};
}

void from_json(const nlohmann::json& json, GroupDetail& group) {
  ReadMember(json, "group_id", group.group_id);
  ReadMember(json, "state", group.state);
  // A null element inside the list becomes a member with default values; a list that is not an
  // array throws.
  ReadMember(json, "members", group.members);
  ReadMember(json, "offsets", group.offsets);
}

void to_json(nlohmann::ordered_json& json, const GroupDetail& group) {
  json = {{"group_id", group.group_id},
          {"state", group.state},
          {"members", group.members},
          {"offsets", group.offsets}};
}

void from_json(const nlohmann::json& json, GroupOffsetUpdate& update) {
  ReadMember(json, "topic", update.topic);
  ReadMember(json, "mode", update.mode);
  ReadMember(json, "value", update.value);
  ReadMember(json, "execute", update.execute);
}

void to_json(nlohmann::ordered_json& json, const GroupOffsetUpdate& update) {
  // Starting from an object makes an update with nothing set come out as `{}`, not null.
  json = nlohmann::ordered_json::object();
  WriteUnlessEmpty(json, "topic", update.topic);
  WriteUnlessEmpty(json, "mode", update.mode);
  WriteUnlessEmpty(json, "value", update.value);
  WriteUnlessEmpty(json, "execute", update.execute);
}

void from_json(const nlohmann::json& json, GroupOffsetResult& result) {
  ReadMember(json, "topic", result.topic);
  ReadMember(json, "partition", result.partition);
  ReadMember(json, "offset", result.offset);
}

void to_json(nlohmann::ordered_json& json, const GroupOffsetResult& result) {
  json = {{"topic", result.topic}, {"partition", result.partition}, {"offset", result.offset}};
}

}  // namespace vn::api
