#pragma once

#include <chrono>
#include <nlohmann/json.hpp>

namespace vn::rest {

/// A point in time whose JSON form is whole seconds since 1970-01-01T00:00:00Z.
struct UnixTime {
  std::chrono::system_clock::time_point time;
  friend bool operator==(const UnixTime&, const UnixTime&) = default;
};

void to_json(nlohmann::json& json, const UnixTime& value);
void from_json(const nlohmann::json& json, UnixTime& value);
void to_json(nlohmann::ordered_json& json, const UnixTime& value);
void from_json(const nlohmann::ordered_json& json, UnixTime& value);

}  // namespace vn::rest
