#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

namespace vn::api {

/// Reads member `key` into `out` when present and not null; a member of the wrong type throws
/// the library's type error (turned into the decoding failure by the REST layer).
template <typename T>
void ReadMember(const nlohmann::json& json, std::string_view key, T& out) {
  if (!json.is_object()) return;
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
