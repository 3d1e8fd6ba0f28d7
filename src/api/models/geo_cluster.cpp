#include "api/models/geo_cluster.h"

#include <array>
#include <span>
#include <spanstream>

#include "api/models/json_members.h"

namespace vn::api {

namespace {

// The description members in the order they are written, with where each one lives.
using ConnMember = std::pair<std::string_view, std::string GeoClusterConn::*>;
// A member added here is both written and required from then on. The array size has to grow with
// the list: too small does not compile, and too large leaves entries with a null field pointer.
constexpr std::array<ConnMember, 7> kConnMembers = {{
    {"api_address", &GeoClusterConn::api_address},
    {"api_cert", &GeoClusterConn::api_cert},
    {"auth", &GeoClusterConn::auth},
    {"scram_sha_512_username", &GeoClusterConn::scram_sha_512_username},
    {"scram_sha_512_password", &GeoClusterConn::scram_sha_512_password},
    {"tls_cert", &GeoClusterConn::tls_cert},
    {"tls_key", &GeoClusterConn::tls_key},
}};
// Kept out of the table because it is a switch and not a text, and does not count towards
// completeness.
constexpr std::string_view kSkipMember = "skip_ssl_validation";

// The result points into the constant table, so it stays valid after the call; null means the key
// is unknown.
const ConnMember* FindConnMember(std::string_view key) {
  for (const ConnMember& member : kConnMembers) {
    if (member.first == key) return &member;
  }
  return nullptr;
}

}  // namespace

void to_json(nlohmann::ordered_json& json, const GeoClusterAdd& add) {
  // Name, address and key are written even when empty; only the switch below can be left out.
  json = {{"name", add.name}, {"api_address", add.api_address}, {"api_key", add.api_key}};
  WriteUnlessEmpty(json, "skip_ssl_validation", add.skip_ssl_validation);
}

void to_json(nlohmann::ordered_json& json, const GeoClusterAddConn& add) {
  json = nlohmann::ordered_json::object();
  // Writes all seven texts, empty ones included, in table order, which ordered_json preserves.
  for (const auto& [key, field] : kConnMembers) json[std::string(key)] = add.connection.*field;
  WriteUnlessEmpty(json, kSkipMember, add.skip_ssl_validation);
}

Result<GeoClusterAddConn> DecodeGeoClusterConn(std::string_view bytes) {
  nlohmann::json value;
  try {
    // Only the first value counts; what follows it is not read.
    std::ispanstream stream(std::span<const char>(bytes.data(), bytes.size()));
    // The stream operator stops after one value, where json::parse would reject trailing text.
    // Empty or malformed input throws and becomes the error below.
    stream >> value;
  } catch (const nlohmann::json::exception& e) {
    return Fail(e.what());
  }
  // Needed before the loop: items() would walk an array too, with its indexes as keys.
  if (!value.is_object()) return Fail("the connection description is not a JSON object");
  GeoClusterAddConn add;
  size_t found = 0;
  for (const auto& [key, member] : value.items()) {
    if (key == kSkipMember) {
      // The command's own switch decides; a value here only has to be a switch.
      if (!member.is_boolean() && !member.is_null())
        return Fail("skip_ssl_validation is not a switch");
      // Skipped before the count, so this member can neither fill in for a missing text nor be
      // required.
      continue;
    }
    const ConnMember* known = FindConnMember(key);
    if (known == nullptr) return Fail("unknown member \"" + key + "\"");
    if (!member.is_string()) return Fail("member \"" + key + "\" is not a text");
    add.connection.*(known->second) = member.get<std::string>();
    // The parsed object holds each key once, so every step counts a different table member. A
    // count of seven therefore proves that all are present, while a description without "tls_key"
    // ends at six and fails below.
    ++found;
  }
  // A description is written whole by the destination: one with a member missing was cut or
  // edited, and would register a destination the origin cannot reach.
  if (found != kConnMembers.size()) return Fail("the connection description is incomplete");
  // The switch still has its default here, even if the description carried one; the caller sets
  // it.
  return add;
}

}  // namespace vn::api
