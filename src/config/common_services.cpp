/*
 * Looks up values in nested JSON by dotted key, walking by pointer and copying only the value
 * found.
 */
#include "config/common_services.h"

#include "core/strings.h"

namespace vn::config {

std::optional<nlohmann::json> LookupDotted(const nlohmann::json& table, std::string_view key) {
  const nlohmann::json* level = &table;
  for (const std::string& part : Split(key, ".")) {
    // In {"a": 1}, the key "a.b" stops here, because 1 has no members to search.
    if (!level->is_object()) return std::nullopt;
    auto it = level->find(part);
    if (it == level->end()) return std::nullopt;
    level = &*it;
  }
  return *level;
}

std::optional<nlohmann::json> GetZrlConfigValue(std::string_view key) {
  static const nlohmann::json kCommonServices = nlohmann::json::object();
  return LookupDotted(kCommonServices, key);
}

}  // namespace vn::config
