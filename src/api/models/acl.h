#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "api/models/json_members.h"

namespace vn::api {

/// The resource an ACL binding applies to.
struct ResourcePattern {
  std::string resource_type;
  std::string name;
  std::string pattern_type;

  static constexpr auto kJsonFields =
      std::tuple{Always("resource_type", &ResourcePattern::resource_type),
                 Always("name", &ResourcePattern::name),
                 Always("pattern_type", &ResourcePattern::pattern_type)};

  bool operator==(const ResourcePattern&) const = default;
};

/// Who may (or may not) do what from where.
struct AccessControlEntry {
  std::string principal;
  std::string host;
  std::string operation;
  std::string permission_type;

  static constexpr auto kJsonFields =
      std::tuple{Always("principal", &AccessControlEntry::principal),
                 Always("host", &AccessControlEntry::host),
                 Always("operation", &AccessControlEntry::operation),
                 Always("permission_type", &AccessControlEntry::permission_type)};

  bool operator==(const AccessControlEntry&) const = default;
};

/// One ACL binding: a resource pattern and its access control entry.
struct ACLBinding {
  ResourcePattern pattern;
  AccessControlEntry entry;

  static constexpr auto kJsonFields =
      std::tuple{Always("pattern", &ACLBinding::pattern), Always("entry", &ACLBinding::entry)};

  bool operator==(const ACLBinding&) const = default;
};

/// The ACL list: the answer is an array of ACLBinding.
using ACLsResponse = std::vector<ACLBinding>;

}  // namespace vn::api
