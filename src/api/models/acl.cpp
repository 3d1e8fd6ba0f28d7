/*
 * Converts ACL bindings and their two parts between JSON and records. The library finds these
 * functions by argument type, so writing a binding also runs the writers of its pattern and entry.
 */
#include "api/models/acl.h"

#include "api/models/json_members.h"

namespace vn::api {

void from_json(const nlohmann::json& json, ResourcePattern& pattern) {
  ReadMember(json, "resource_type", pattern.resource_type);
  ReadMember(json, "name", pattern.name);
  ReadMember(json, "pattern_type", pattern.pattern_type);
}

void to_json(nlohmann::ordered_json& json, const ResourcePattern& pattern) {
  // All three members are written even when empty, so the output has a fixed shape.
  json = {{"resource_type", pattern.resource_type},
          {"name", pattern.name},
          {"pattern_type", pattern.pattern_type}};
}

void from_json(const nlohmann::json& json, AccessControlEntry& entry) {
  ReadMember(json, "principal", entry.principal);
  ReadMember(json, "host", entry.host);
  ReadMember(json, "operation", entry.operation);
  ReadMember(json, "permission_type", entry.permission_type);
}

void to_json(nlohmann::ordered_json& json, const AccessControlEntry& entry) {
  json = {{"principal", entry.principal},
          {"host", entry.host},
          {"operation", entry.operation},
          {"permission_type", entry.permission_type}};
}

void from_json(const nlohmann::json& json, ACLBinding& binding) {
  ReadMember(json, "pattern", binding.pattern);
  ReadMember(json, "entry", binding.entry);
}

void to_json(nlohmann::ordered_json& json, const ACLBinding& binding) {
  // The library turns this list into an object because each element is a pair that starts with a
  // string; an element of another form would make it an array.
  json = {{"pattern", binding.pattern}, {"entry", binding.entry}};
}

}  // namespace vn::api
