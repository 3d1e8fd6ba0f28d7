/*
 * Answers the listing of access bindings: a query is normalized, compared with each binding of the
 * cluster, and the matches on the requested page become JSON records. NormalizeAclQuery has to run
 * before ListAcls, because the matching compares texts exactly and knows the keywords only in
 * lower case. Nothing here changes the cluster data.
 */
#include "vn-sim/acls_api.h"

#include <algorithm>
#include <vector>

#include "core/strings.h"

namespace vn::sim {

namespace {

// Lowers value in place, so a successful check also normalizes the caller's query. An empty value
// passes, meaning no filter. The refusal quotes the lowered text: "Topics" is reported as
// 'topics'.
ApiResult<void> CheckOneOf(std::string& value, std::string_view parameter,
                           const std::vector<std::string_view>& allowed) {
  if (value.empty()) return {};
  value = ToLower(value);
  if (std::find(allowed.begin(), allowed.end(), value) != allowed.end()) return {};
  std::vector<std::string> names(allowed.begin(), allowed.end());
  return Refuse(400, "Invalid " + std::string(parameter) + " '" + value +
                         "'. Valid values are: " + Join(names, ", ") + ".");
}

bool PatternMatches(const AclBinding& binding, const AclQuery& query) {
  if (query.pattern_type == "match") {
    // Without a resource name there is nothing to apply the patterns to, so "match" accepts any
    // binding.
    if (query.resource_name.empty()) return true;
    if (binding.pattern_type == "literal")
      return binding.name == query.resource_name || binding.name == "*";
    // The binding's name is the prefix and the query holds the full name: "orders-eu" finds the
    // prefixed binding "orders-", but not "orders-eu-1".
    if (binding.pattern_type == "prefixed") return query.resource_name.starts_with(binding.name);
    return false;
  }
  if (!query.pattern_type.empty() && query.pattern_type != "any" &&
      binding.pattern_type != query.pattern_type)
    return false;
  // Outside "match" names are compared literally, so "orders-eu" finds neither the prefixed
  // "orders-" nor the literal "*".
  return query.resource_name.empty() || binding.name == query.resource_name;
}

bool Matches(const AclBinding& binding, const AclQuery& query) {
  // "any" is a wildcard just for the fields checked through this helper; as a principal or host it
  // is compared like other text.
  auto same = [](const std::string& wanted, const std::string& actual) {
    return wanted.empty() || wanted == "any" || wanted == actual;
  };
  return same(query.resource_type, binding.resource_type) && PatternMatches(binding, query) &&
         (query.principal.empty() || query.principal == binding.principal) &&
         (query.host.empty() || query.host == binding.host) &&
         same(query.operation, binding.operation) &&
         same(query.permission_type, binding.permission_type);
}

// Json keeps insertion order, so the order of these assignments is the member order in the answer.
Json BindingJson(const AclBinding& binding) {
  Json pattern = Json::object();
  pattern["resource_type"] = binding.resource_type;
  pattern["name"] = binding.name;
  pattern["pattern_type"] = binding.pattern_type;
  Json entry = Json::object();
  entry["principal"] = binding.principal;
  entry["host"] = binding.host;
  entry["operation"] = binding.operation;
  entry["permission_type"] = binding.permission_type;
  Json record = Json::object();
  record["pattern"] = std::move(pattern);
  record["entry"] = std::move(entry);
  return record;
}

}  // namespace

// Checks stop at the first unknown value, so one error is reported at a time. Resource name,
// principal and host pass through unchanged and stay case-sensitive.
ApiResult<AclQuery> NormalizeAclQuery(AclQuery query) {
  if (auto ok = CheckOneOf(
          query.resource_type, "resource_type",
          {"any", "topic", "group", "cluster", "transactional_id", "delegation_token", "user"});
      !ok)
    return std::unexpected(ok.error());
  if (auto ok = CheckOneOf(query.pattern_type, "resource_pattern_type",
                           {"any", "match", "literal", "prefixed"});
      !ok)
    return std::unexpected(ok.error());
  if (auto ok = CheckOneOf(query.operation, "operation",
                           {"any", "all", "read", "write", "create", "delete", "alter", "describe",
                            "cluster_action", "describe_configs", "alter_configs",
                            "idempotent_write", "create_tokens", "describe_tokens"});
      !ok)
    return std::unexpected(ok.error());
  if (auto ok = CheckOneOf(query.permission_type, "permission_type", {"any", "allow", "deny"}); !ok)
    return std::unexpected(ok.error());
  return query;
}

Page ListAcls(const ClusterData& data, const AclQuery& query, const PageRequest& page) {
  Page result;
  for (const AclBinding& binding : data.acls) {
    if (!Matches(binding, query)) continue;
    // Before the increment, total is the zero-based position of this match among the matches,
    // which is what the page is asked about. Counting goes on beyond the page, so total ends as
    // the number of all matches.
    if (page.Holds(result.total)) result.items.push_back(BindingJson(binding));
    ++result.total;
  }
  return result;
}

}  // namespace vn::sim
