/*
 * Turns the ACL options of the configuration into a request and applies it to a user's ACL list.
 * ParseAclsInfo checks the options and yields a KafkaACLInfo, which AddAcl or RemoveAcl matches
 * against the list in memory through SameBinding and Grants. Both change at most one entry and
 * leave the list untouched when they return a failure.
 */
#include "commands/kafka_users/acl_change.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "core/strings.h"
#include "i18n/i18n.h"

namespace vn::commands {

namespace {

// Ties a resource type to the configuration field that names it and to the operations it accepts;
// the span only refers to the constant arrays below.
struct ResourceKind {
  std::string_view type;
  const std::string config::Config::*name;
  std::span<const std::string_view> operations;
};

constexpr std::array<std::string_view, 8> kTopicOperations = {
    "Alter", "AlterConfigs", "Create", "Delete", "Describe", "DescribeConfigs", "Read", "Write"};
constexpr std::array<std::string_view, 3> kGroupOperations = {"Delete", "Describe", "Read"};
constexpr std::array<std::string_view, 2> kTxnidOperations = {"Describe", "Write"};

const ResourceKind kKinds[] = {
    {"topic", &config::Config::KafkaUserTopicName, kTopicOperations},
    {"group", &config::Config::KafkaUserConsumerGroupName, kGroupOperations},
    {"transactionalId", &config::Config::KafkaUserTxnIdName, kTxnidOperations},
};

// Whether `acl` is on the request's resource (type, name and pattern type) for its host.
bool SameBinding(const api::Acl& acl, const KafkaACLInfo& info) {
  // An entry without a resource matches no request; testing that first keeps the later comparisons
  // from reading an absent value.
  return acl.resource && acl.resource->type == info.ResourceType &&
         acl.resource->name == info.ResourceName &&
         acl.resource->pattern_type == info.ResourcePatternType && acl.host == info.Hosts;
}

bool ListGrants(const api::Acl& acl, const std::string& operation) {
  return std::find(acl.operations.begin(), acl.operations.end(), operation) != acl.operations.end();
}

// An entry may hold its operation in the single field or in the list, so both are looked at.
bool Grants(const api::Acl& acl, const std::string& operation) {
  return acl.operation == operation || ListGrants(acl, operation);
}

}  // namespace

Result<KafkaACLInfo> ParseAclsInfo(const config::Config& config) {
  KafkaACLInfo info;
  info.Principal = config.KafkaUserName;
  if (info.Principal.empty()) return Fail(T("KAFKAUSER_ACLS_MISSING_ARG_NAME"));

  const ResourceKind* kind = nullptr;
  int given = 0;
  for (const ResourceKind& candidate : kKinds) {
    if ((config.*candidate.name).empty()) continue;
    ++given;
    kind = &candidate;
  }
  if (given > 1) return Fail(T("KAFKAUSER_ACL_TOO_MANY_RESOURCE_ERROR"));
  if (kind == nullptr) return Fail(T("KAFKAUSER_ACL_NO_RESOURCE_ERROR"));
  info.ResourceType = kind->type;
  info.ResourceName = config.*kind->name;

  auto operation = std::find_if(
      kind->operations.begin(), kind->operations.end(),
      [&](std::string_view valid) { return EqualFold(valid, config.KafkaUserAclsOperation); });
  if (operation == kind->operations.end()) {
    std::vector<std::string> names(kind->operations.begin(), kind->operations.end());
    return Fail(T("KAFKAUSER_ACLS_INVALID_ARG_OPERATION",
                  {{"ValidOperations", "[" + Join(names, " ") + "]"}}));
  }
  // The table's spelling is taken, not the user's: `read` becomes `Read`, which matters because
  // the ACL comparisons below are case-sensitive.
  info.Operation = *operation;

  info.ResourcePatternType = config.KafkaUserAclsResourcePatternType;
  if (info.ResourcePatternType != "literal" && info.ResourcePatternType != "prefix") {
    return Fail(T("KAFKAUSER_ACLS_INVALID_ARG_RESOURCE_TYPE_PATTERN"));
  }
  info.Hosts = config.KafkaUserAclsHosts;
  return info;
}

Status AddAcl(std::vector<api::Acl>& acls, const KafkaACLInfo& info) {
  // The whole list is checked before anything changes, as a later entry may already grant the
  // operation. Of several matches the last one is extended.
  api::Acl* last_match = nullptr;
  for (api::Acl& acl : acls) {
    if (!SameBinding(acl, info)) continue;
    if (Grants(acl, info.Operation)) return Fail(T("KAFKAUSER_ACLS_ALREADY_EXISTS"));
    last_match = &acl;
  }
  if (last_match != nullptr) {
    // Moves a single operation into the list before appending, so an entry with `Read` that gains
    // `Write` ends up with the list Read, Write and an empty single field.
    if (last_match->operations.empty() && !last_match->operation.empty()) {
      last_match->operations.push_back(std::move(last_match->operation));
      last_match->operation.clear();
    }
    last_match->operations.push_back(info.Operation);
    return {};
  }
  api::Acl added;
  added.host = info.Hosts;
  added.operations = {info.Operation};
  added.resource = api::Resource{info.ResourceName, info.ResourcePatternType, info.ResourceType};
  acls.push_back(std::move(added));
  return {};
}

Status RemoveAcl(std::vector<api::Acl>& acls, const KafkaACLInfo& info) {
  // The pattern type is compared too: a prefix request must not withdraw a literal grant.
  auto found = std::find_if(acls.begin(), acls.end(), [&](const api::Acl& acl) {
    return SameBinding(acl, info) && Grants(acl, info.Operation);
  });
  if (found == acls.end()) return Fail(T("KAFKAUSER_ACLS_DOES_NOT_EXISTS"));
  std::vector<std::string>& operations = found->operations;
  if (found->operation != info.Operation && operations.size() > 1) {
    // The list is sure to hold the operation, since Grants matched and the single field differs.
    // base() points one past the element found from the back: for Describe, Read, Write and a
    // request for Read it is index 2, so index 1 is erased.
    operations.erase(std::find(operations.rbegin(), operations.rend(), info.Operation).base() - 1);
    return {};
  }
  // When the operation withdrawn is the entry's only one, the entry goes too, so no ACL without
  // operations stays behind.
  acls.erase(found);
  return {};
}

}  // namespace vn::commands
