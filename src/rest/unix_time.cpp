#include "rest/unix_time.h"

namespace vn::rest {

namespace {

template <typename Json>
void Write(Json& json, const UnixTime& value) {
  json = std::chrono::duration_cast<std::chrono::seconds>(value.time.time_since_epoch()).count();
}

template <typename Json>
void Read(const Json& json, UnixTime& value) {
  // get<> throws the reader's own error for anything that is not an integer.
  if (!json.is_number_integer()) {
    throw Json::type_error::create(
        302, "type must be an integer, but is " + std::string(json.type_name()), &json);
  }
  value.time =
      std::chrono::system_clock::time_point(std::chrono::seconds(json.template get<long long>()));
}

}  // namespace

void to_json(nlohmann::json& json, const UnixTime& value) { Write(json, value); }
void from_json(const nlohmann::json& json, UnixTime& value) { Read(json, value); }
void to_json(nlohmann::ordered_json& json, const UnixTime& value) { Write(json, value); }
void from_json(const nlohmann::ordered_json& json, UnixTime& value) { Read(json, value); }

}  // namespace vn::rest
