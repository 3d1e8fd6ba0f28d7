#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace vn::api {

/// The resource an ACL binding applies to.
struct ResourcePattern {
  std::string resource_type;
  std::string name;
  std::string pattern_type;

  bool operator==(const ResourcePattern&) const = default;
};

/// Who may (or may not) do what from where.
struct AccessControlEntry {
  std::string principal;
  std::string host;
  std::string operation;
  std::string permission_type;

  bool operator==(const AccessControlEntry&) const = default;
};

/// One ACL binding: a resource pattern and its access control entry.
struct ACLBinding {
  ResourcePattern pattern;
  AccessControlEntry entry;

  bool operator==(const ACLBinding&) const = default;
};

/// The ACL list: the answer is an array of ACLBinding.
using ACLsResponse = std::vector<ACLBinding>;

void from_json(const nlohmann::json& json, ResourcePattern& pattern);
void to_json(nlohmann::ordered_json& json, const ResourcePattern& pattern);
void from_json(const nlohmann::json& json, AccessControlEntry& entry);
void to_json(nlohmann::ordered_json& json, const AccessControlEntry& entry);
void from_json(const nlohmann::json& json, ACLBinding& binding);
void to_json(nlohmann::ordered_json& json, const ACLBinding& binding);

}  // namespace vn::api
