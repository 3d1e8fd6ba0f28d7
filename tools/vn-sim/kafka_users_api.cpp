/*
 * Keeps the simulator's Kafka users in the `kafka_users` map of `ClusterData` and renders them as
 * JSON. Creation derives ACLs from role flags and resource bindings, while modification parses
 * ACLs the client spells out and replaces the whole list; both answer through the same rendering
 * as the detail request. A request body is checked to its end before the map is touched, so a
 * refusal leaves the data as it was. The operation tables at the top serve two purposes: they
 * limit what a modification may grant and they supply the rights of the login user. No function
 * here takes a lock, so the caller must keep others off `data` for the length of a call.
 */
#include "vn-sim/kafka_users_api.h"

#include <algorithm>
#include <array>
#include <span>

#include "vn-sim/body.h"

namespace vn::sim {

namespace {

// Both members are views that own nothing. They point at string literals and at the constexpr
// arrays below, which last for the whole program; an entry built from a temporary would dangle.
struct ResourceKind {
  std::string_view type;
  std::span<const std::string_view> operations;
};

// Adding a name here widens two things at once: what ParseAcl accepts for a topic and what
// AddLoginKafkaUser grants on every topic.
constexpr std::array<std::string_view, 8> kTopicOperations = {
    "Alter", "AlterConfigs", "Create", "Delete", "Describe", "DescribeConfigs", "Read", "Write"};
constexpr std::array<std::string_view, 3> kGroupOperations = {"Delete", "Describe", "Read"};
constexpr std::array<std::string_view, 2> kTxnidOperations = {"Describe", "Write"};
constexpr std::array<std::string_view, 7> kClusterOperations = {
    "Alter",    "AlterConfigs",    "ClusterAction",  "Create",
    "Describe", "DescribeConfigs", "IdempotentWrite"};

// Types are compared exactly, capitals included, so "transactionalid" is unknown. The refusal text
// in ParseAcl repeats these four names by hand and has to change along with this table.
constexpr ResourceKind kKinds[] = {{"topic", kTopicOperations},
                                   {"group", kGroupOperations},
                                   {"transactionalId", kTxnidOperations},
                                   {"cluster", kClusterOperations}};

// Gives a pointer into the static table, or null for an unknown type. ParseAcl passes an empty
// string for a missing type, which ends in null as well.
const ResourceKind* FindKind(std::string_view type) {
  for (const ResourceKind& kind : kKinds) {
    if (kind.type == type) return &kind;
  }
  return nullptr;
}

// The bare `std::unexpected` converts to an ApiResult of whichever value type the caller returns,
// so the same helper serves the Json functions and the void delete.
std::unexpected<ApiError> NotFound(std::string_view name) {
  return Refuse(404, "KafkaUser '" + std::string(name) + "' not found.");
}

// A Kubernetes resource name: lower-case letters, digits, '-' and '.', beginning and ending with a
// letter or digit, at most 253 characters.
bool ValidResourceName(std::string_view name) {
  // Explicit ASCII ranges keep the test independent of the locale, and they leave out upper-case
  // letters, which std::isalnum would accept.
  auto alnum = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); };
  // The emptiness test must stay first, since front() and back() are undefined on an empty view.
  // "orders-app" passes; "Orders" fails at its first character and "app-" at its last.
  if (name.empty() || name.size() > 253 || !alnum(name.front()) || !alnum(name.back())) {
    return false;
  }
  return std::all_of(name.begin(), name.end(),
                     [&](char c) { return alnum(c) || c == '-' || c == '.'; });
}

// An empty pattern is refused too. Callers therefore fill in "literal" only when the member is
// absent, not when it was sent as "".
bool ValidPattern(std::string_view pattern) { return pattern == "literal" || pattern == "prefix"; }

// A missing value is refused like a wrong one, so after success callers may dereference the
// optional.
ApiResult<void> CheckAuthentication(const std::optional<std::string>& authentication) {
  if (authentication && (*authentication == "tls" || *authentication == "scram-sha-512")) {
    return {};
  }
  return Refuse(400, "The authentication must be 'tls' or 'scram-sha-512'.");
}

// The single operation and the list are written only where they hold something, so a client reads
// back the form it sent.
Json AclJson(const KafkaUserAcl& acl) {
  Json json = Json::object();
  json["host"] = acl.host;
  if (!acl.operation.empty()) json["operation"] = acl.operation;
  if (!acl.operations.empty()) json["operations"] = acl.operations;
  json["resource"] = {
      {"name", acl.resource_name}, {"patternType", acl.pattern_type}, {"type", acl.resource_type}};
  return json;
}

Json UserJson(const KafkaUser& user) {
  Json acls = Json::array();
  for (const KafkaUserAcl& acl : user.acls) acls.push_back(AclJson(acl));
  Json json = Json::object();
  json["name"] = user.name;
  json["authentication"] = user.authentication;
  // "simple" is also the one type ModifyKafkaUser accepts, so the authentication and authorization
  // of an answer can be edited and sent back as a PATCH body.
  json["authorization"] = {{"type", "simple"}, {"acls", std::move(acls)}};
  // A TLS user is known by its certificate's subject; both keep their credentials in a secret
  // named after the user.
  json["username"] = user.authentication == "tls" ? "CN=" + user.name : user.name;
  json["secret"] = user.name;
  return json;
}

// One ACL of a PATCH body; `where` names it in messages ("acls[2]").
ApiResult<KafkaUserAcl> ParseAcl(const nlohmann::json& json, const std::string& where) {
  if (!json.is_object()) return Refuse(400, where + " must be a JSON object.");
  KafkaUserAcl acl;
  auto host = StringMember(json, "host", where);
  if (!host) return std::unexpected(host.error());
  // An absent or empty host keeps the struct's default "*", meaning every host.
  if (!host->value_or("").empty()) acl.host = **host;

  auto resource = json.find("resource");
  if (resource == json.end() || !resource->is_object())
    return Refuse(400, where + " needs a resource object.");
  std::string resource_where = where + ".resource";
  auto type = StringMember(*resource, "type", resource_where);
  auto name = StringMember(*resource, "name", resource_where);
  auto pattern = StringMember(*resource, "patternType", resource_where);
  // The three results are read first and examined here in this order, so when several members are
  // malformed the client hears about the type first.
  for (const auto* member : {&type, &name, &pattern}) {
    if (!*member) return std::unexpected(member->error());
  }
  const ResourceKind* kind = FindKind(type->value_or(""));
  if (kind == nullptr) {
    return Refuse(400, "The resource type of " + where + " must be one of topic, group, " +
                           "transactionalId or cluster.");
  }
  // The optional surely holds a value here: a missing type became "" above, which matches no kind
  // and was already refused.
  acl.resource_type = **type;
  acl.resource_name = name->value_or("");
  if (acl.resource_name.empty()) return Refuse(400, "The resource of " + where + " has no name.");
  if (pattern->has_value()) acl.pattern_type = **pattern;
  if (!ValidPattern(acl.pattern_type)) {
    return Refuse(400, "The pattern type of " + where + " must be 'literal' or 'prefix'.");
  }

  auto operation = StringMember(json, "operation", where);
  if (!operation) return std::unexpected(operation.error());
  // Both spellings may appear in one ACL; neither excludes the other, and each is stored in its
  // own field.
  acl.operation = operation->value_or("");
  auto operations = ArrayMember(json, "operations", where);
  if (!operations) return std::unexpected(operations.error());
  if (*operations != nullptr) {
    for (const nlohmann::json& entry : **operations) {
      if (!entry.is_string()) return Refuse(400, "The operations of " + where + " must be texts.");
      acl.operations.push_back(entry.get<std::string>());
    }
  }
  // This merged list exists just for checking, and `acl` keeps the two forms apart for AclJson.
  // With operation "Read" and operations ["Write"], `all` is ["Write", "Read"].
  std::vector<std::string> all = acl.operations;
  if (!acl.operation.empty()) all.push_back(acl.operation);
  // An empty single operation counts as none, so {"operation": ""} ends here. An empty text inside
  // the list does count, and the loop below refuses it as unknown.
  if (all.empty()) return Refuse(400, where + " grants no operation.");
  for (const std::string& op : all) {
    // What is allowed depends on the resource type: "Write" passes for a topic but is refused for
    // a group, whose table holds Delete, Describe and Read.
    if (std::find(kind->operations.begin(), kind->operations.end(), op) == kind->operations.end()) {
      return Refuse(
          400, "'" + op + "' is not an operation on a " + acl.resource_type + " (" + where + ").");
    }
  }
  return acl;
}

// A resource binding of a creation body: the name (required when `required`) and its pattern.
ApiResult<std::optional<KafkaUserAcl>> Binding(const nlohmann::json& body, const std::string& key,
                                               const std::string& pattern_key,
                                               std::string_view type, bool required) {
  // There are three outcomes: an error, an empty optional for a binding left out, or an ACL that
  // still has no operations, which CreateKafkaUser adds from the roles.
  auto name = StringMember(body, key);
  if (!name) return std::unexpected(name.error());
  // A missing name and an empty one are treated alike. When an optional binding is skipped, its
  // pattern member is not looked at.
  if (name->value_or("").empty()) {
    if (required) return Refuse(400, "The member '" + key + "' must not be empty.");
    return std::optional<KafkaUserAcl>();
  }
  auto pattern = StringMember(body, pattern_key);
  if (!pattern) return std::unexpected(pattern.error());
  KafkaUserAcl acl;
  acl.resource_type = type;
  acl.resource_name = **name;
  acl.pattern_type = pattern->value_or("literal");
  if (!ValidPattern(acl.pattern_type)) {
    return Refuse(400, "The member '" + pattern_key + "' must be 'literal' or 'prefix'.");
  }
  return std::optional<KafkaUserAcl>(std::move(acl));
}

}  // namespace

Json ListKafkaUsers(const ClusterData& data) {
  Json list = Json::array();
  for (const auto& [name, user] : data.kafka_users) {
    Json item = Json::object();
    item["name"] = name;
    item["authentication"] = user.authentication;
    // In the list this is a plain string, whereas UserJson writes `authorization` as an object
    // with the ACLs inside.
    item["authorization"] = "simple";
    list.push_back(std::move(item));
  }
  return list;
}

ApiResult<Json> KafkaUserDetail(const ClusterData& data, std::string_view name) {
  auto it = data.kafka_users.find(std::string(name));
  if (it == data.kafka_users.end()) return NotFound(name);
  return UserJson(it->second);
}

ApiResult<Json> CreateKafkaUser(ClusterData& data, const nlohmann::json& body) {
  auto name = StringMember(body, "name");
  if (!name) return std::unexpected(name.error());
  // A missing name is checked as "" and refused, which is why `**name` can be dereferenced further
  // down.
  if (!ValidResourceName(name->value_or(""))) {
    return Refuse(400, "Invalid KafkaUser name '" + name->value_or("") +
                           "': use lower-case letters, digits, '-' and '.', beginning and ending "
                           "with a letter or digit.");
  }
  auto authentication = StringMember(body, "authentication");
  if (!authentication) return std::unexpected(authentication.error());
  if (auto checked = CheckAuthentication(*authentication); !checked) {
    return std::unexpected(checked.error());
  }
  // `roles` and `role_keys` run in parallel, and the structured binding below unpacks them by
  // position, so the three orders must agree. A flag the client leaves out counts as false.
  bool roles[3] = {};
  const char* role_keys[3] = {"canConsume", "canProduce", "canCreate"};
  for (int i = 0; i < 3; ++i) {
    auto role = BoolMember(body, role_keys[i]);
    if (!role) return std::unexpected(role.error());
    roles[i] = role->value_or(false);
  }
  auto [consume, produce, create] = roles;
  // The right to create topics is an addition to the other two roles: canCreate alone is refused.
  if (!consume && !produce) return Refuse(400, "A KafkaUser must consume or produce.");

  auto topics = Binding(body, "topics", "topicsPatternType", "topic", true);
  if (!topics) return std::unexpected(topics.error());
  auto group = Binding(body, "consumerGroup", "consumerGroupPatternType", "group", false);
  if (!group) return std::unexpected(group.error());
  auto txnid =
      Binding(body, "transactionalId", "transactionalIdPatternType", "transactionalId", false);
  if (!txnid) return std::unexpected(txnid.error());
  // The conflict is tested last, so a faulty body gets 400 even when its name is taken.
  if (data.kafka_users.contains(**name)) {
    return Refuse(409, "KafkaUser '" + **name + "' already exists.");
  }

  KafkaUser user{**name, **authentication, {}};
  // Refers to the ACL inside `topics`, which has a value because that binding is required. It is
  // moved from below, so its operations must be complete by then.
  KafkaUserAcl& topic_acl = **topics;
  // The pushes run in alphabetical order, as in the tables. Consuming and producing without
  // creating gives Describe, Read, Write.
  if (create) topic_acl.operations.push_back("Create");
  topic_acl.operations.push_back("Describe");
  if (consume) topic_acl.operations.push_back("Read");
  if (produce) topic_acl.operations.push_back("Write");
  user.acls.push_back(std::move(topic_acl));
  // A group matters only to a consumer. For a user that just produces, a consumerGroup is still
  // validated but yields no ACL.
  if (*group && consume) {
    (*group)->operations = {"Read"};
    user.acls.push_back(std::move(**group));
  }
  // A transactional id is kept for either role, but a user that only consumes gets Describe on it
  // without Write.
  if (*txnid) {
    (*txnid)->operations = produce ? std::vector<std::string>{"Describe", "Write"}
                                   : std::vector<std::string>{"Describe"};
    user.acls.push_back(std::move(**txnid));
  }
  // Rendered before the next line moves `user` into the map, after which it must not be read.
  Json answer = UserJson(user);
  data.kafka_users.emplace(user.name, std::move(user));
  return answer;
}

ApiResult<Json> ModifyKafkaUser(ClusterData& data, std::string_view name,
                                const nlohmann::json& body) {
  auto it = data.kafka_users.find(std::string(name));
  // Unlike creation, which checks the body first, an unknown user gives 404 here whatever the body
  // holds.
  if (it == data.kafka_users.end()) return NotFound(name);
  auto authentication = StringMember(body, "authentication");
  if (!authentication) return std::unexpected(authentication.error());
  if (auto checked = CheckAuthentication(*authentication); !checked) {
    return std::unexpected(checked.error());
  }
  auto authorization = body.find("authorization");
  if (authorization == body.end() || !authorization->is_object())
    return Refuse(400, "The request body needs an authorization object.");
  auto type = StringMember(*authorization, "type", "the authorization");
  if (!type) return std::unexpected(type.error());
  if (type->value_or("") != "simple")
    return Refuse(400, "The authorization type must be 'simple'.");
  auto acls = ArrayMember(*authorization, "acls", "the authorization");
  if (!acls) return std::unexpected(acls.error());

  // ACLs gather here and reach the user only once every entry has parsed. If the third of five is
  // bad, the function returns with the old list still in place.
  std::vector<KafkaUserAcl> parsed;
  // Without an `acls` member the parsed list stays empty, and the user loses all its ACLs rather
  // than keeping the old ones.
  if (*acls != nullptr) {
    for (size_t i = 0; i < (*acls)->size(); ++i) {
      auto acl = ParseAcl((**acls)[i], "acls[" + std::to_string(i) + "]");
      if (!acl) return std::unexpected(acl.error());
      parsed.push_back(std::move(*acl));
    }
  }
  // The user name is not stored but worked out when rendering, so switching orders-app from SCRAM
  // to TLS changes its username to "CN=orders-app".
  it->second.authentication = **authentication;
  it->second.acls = std::move(parsed);
  return UserJson(it->second);
}

ApiResult<void> DeleteKafkaUser(ClusterData& data, std::string_view name) {
  // erase reports how many entries it removed, so a zero tells that the name was unknown without a
  // separate lookup.
  if (data.kafka_users.erase(std::string(name)) == 0) return NotFound(name);
  return {};
}

namespace {

// Fills the list form of the operations and leaves the host at "*". Nothing is checked against the
// tables, so callers must pass valid names themselves.
KafkaUserAcl SeedAcl(std::string type, std::string name, std::string pattern,
                     std::vector<std::string> operations) {
  KafkaUserAcl acl;
  acl.resource_type = std::move(type);
  acl.resource_name = std::move(name);
  acl.pattern_type = std::move(pattern);
  acl.operations = std::move(operations);
  return acl;
}

}  // namespace

void AddLoginKafkaUser(ClusterData& data, const std::string& name) {
  // An existing user of this name keeps its own authentication and ACLs; nothing is merged into
  // it.
  if (data.kafka_users.contains(name)) return;
  // The tables hold views while an ACL owns its strings, hence the copies.
  std::vector<std::string> topic_ops(kTopicOperations.begin(), kTopicOperations.end());
  std::vector<std::string> group_ops(kGroupOperations.begin(), kGroupOperations.end());
  std::vector<std::string> cluster_ops(kClusterOperations.begin(), kClusterOperations.end());
  data.kafka_users.emplace(
      name, KafkaUser{name,
                      "scram-sha-512",
                      {SeedAcl("topic", "*", "literal", std::move(topic_ops)),
                       SeedAcl("group", "*", "literal", std::move(group_ops)),
                       SeedAcl("cluster", "kafka-cluster", "literal", std::move(cluster_ops))}});
}

void SeedKafkaUsers(ClusterData& data) {
  auto acl = SeedAcl;
  // The range-for keeps the temporary vector alive for the whole loop, and the non-const reference
  // lets each user be moved out of it.
  for (KafkaUser& user : std::vector<KafkaUser>{
           {"orders-app",
            "scram-sha-512",
            {acl("topic", "orders", "literal", {"Describe", "Read", "Write"}),
             acl("transactionalId", "orders-tx-", "prefix", {"Describe", "Write"})}},
           {"analytics",
            "tls",
            {acl("topic", "orders", "prefix", {"Describe", "Read"}),
             acl("group", "analytics-", "prefix", {"Read"})}},
           {"payments-app",
            "scram-sha-512",
            {acl("topic", "payments", "prefix", {"Create", "Describe", "Write"})}},
       }) {
    // emplace does not overwrite, so a user already stored under one of these names stays.
    data.kafka_users.emplace(user.name, std::move(user));
  }
}

}  // namespace vn::sim
