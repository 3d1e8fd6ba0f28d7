/*
 * Converts one configuration parameter between JSON and its record, writing only the members that
 * are not empty.
 */
#include "api/models/config_detail.h"

#include "api/models/json_members.h"

namespace vn::api {

void from_json(const nlohmann::json& json, ConfigDetail& config) {
  ReadMember(json, "name", config.name);
  ReadMember(json, "value", config.value);
  ReadMember(json, "source", config.source);
  ReadMember(json, "is_default", config.is_default);
  ReadMember(json, "is_sensitive", config.is_sensitive);
  ReadMember(json, "is_read_only", config.is_read_only);
}

void to_json(nlohmann::ordered_json& json, const ConfigDetail& config) {
  json = nlohmann::ordered_json::object();
  WriteUnlessEmpty(json, "name", config.name);
  // A parameter whose value is the empty text is written without "value", so a reader of the
  // output cannot tell an empty value from an absent one.
  WriteUnlessEmpty(json, "value", config.value);
  WriteUnlessEmpty(json, "source", config.source);
  WriteUnlessEmpty(json, "is_default", config.is_default);
  WriteUnlessEmpty(json, "is_sensitive", config.is_sensitive);
  WriteUnlessEmpty(json, "is_read_only", config.is_read_only);
}

}  // namespace vn::api
