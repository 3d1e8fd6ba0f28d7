#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

namespace vn::api {

/// Reads member `key` of a record's JSON object into `out` when present and not null (a null
/// record reads as empty). A record that is not an object, or a member of the wrong type, throws
/// the library's type error (turned into the decoding failure by the REST layer).
template <typename T>
void ReadMember(const nlohmann::json& json, std::string_view key, T& out) {
  if (json.is_null()) return;
  if (!json.is_object()) (void)json.get<nlohmann::json::object_t>();  // throws the type error
  auto it = json.find(key);
  if (it != json.end() && !it->is_null()) it->get_to(out);
}

/// Writes member `key` unless the value is empty (empty text or sequence, false, zero).
template <typename T>
void WriteUnlessEmpty(nlohmann::ordered_json& json, std::string_view key, const T& value) {
  if constexpr (requires { value.empty(); }) {
    if (value.empty()) return;
  } else {
    if (value == T{}) return;
  }
  json[std::string(key)] = value;
}

}  // namespace vn::api
