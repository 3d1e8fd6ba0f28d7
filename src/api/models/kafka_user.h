#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/models/json_members.h"
#include "core/result.h"

namespace vn::api {

/// One entry of the Kafka user list.
struct KafkauserListItem {
  std::string name;
  std::string authentication;
  std::string authorization;

  bool operator==(const KafkauserListItem&) const = default;
};

/// The Kafka user list: the answer is an array of KafkauserListItem.
using KafkauserList = std::vector<KafkauserListItem>;

/// What an ACL applies to: a topic, group or transactional id, named literally or by prefix.
struct Resource {
  std::string name;
  std::string pattern_type;
  std::string type;

  static constexpr auto kJsonFields =
      std::tuple{Always("name", &Resource::name), Always("patternType", &Resource::pattern_type),
                 Always("type", &Resource::type)};

  bool operator==(const Resource&) const = default;
};

/// One ACL of a Kafka user: the single `operation`, or each of `operations`, on one resource for
/// one host. `host` and `resource` (null when absent) are always written, the operations only when
/// not empty.
struct Acl {
  std::string host;
  std::string operation;
  std::vector<std::string> operations;
  std::optional<Resource> resource;

  // A missing resource is written as null.
  static constexpr auto kJsonFields =
      std::tuple{Always("host", &Acl::host), UnlessEmpty("operation", &Acl::operation),
                 UnlessEmpty("operations", &Acl::operations), Always("resource", &Acl::resource)};

  bool operator==(const Acl&) const = default;
};

/// A user's authorization: its type (the program always writes "simple") and ACL list (always
/// written, `[]` when empty).
struct Authorization {
  std::string type;
  std::vector<Acl> acls;

  // An empty ACL list is sent as such: it is how the last ACL of a user is withdrawn.
  static constexpr auto kJsonFields =
      std::tuple{Always("type", &Authorization::type), Always("acls", &Authorization::acls)};

  bool operator==(const Authorization&) const = default;
};

/// One Kafka user: the answer of get, create and modify.
struct Kafkauser {
  std::string name;
  std::string authentication;
  Authorization authorization;
  std::string username;
  std::string secret;

  bool operator==(const Kafkauser&) const = default;
};

/// The body of a creation: role switches and resource bindings; every member is always written.
struct KafkauserWithConfig {
  std::string name;
  bool can_consume = false;
  bool can_produce = false;
  bool can_create = false;
  std::string authentication;
  std::string topics;
  std::string topics_pattern_type;
  std::string consumer_group;
  std::string consumer_group_pattern_type;
  std::string transactional_id;
  std::string transactional_id_pattern_type;

  bool operator==(const KafkauserWithConfig&) const = default;
};

/// The body of a modification: the authentication kept and the whole new authorization.
struct KafkauserPatch {
  std::string authentication;
  Authorization authorization;

  bool operator==(const KafkauserPatch&) const = default;
};

void from_json(const nlohmann::json& json, KafkauserListItem& item);
void from_json(const nlohmann::json& json, Kafkauser& user);
void to_json(nlohmann::ordered_json& json, const KafkauserWithConfig& user);
void to_json(nlohmann::ordered_json& json, const KafkauserPatch& patch);

/// Decodes a Kafka user list answer (null reads as an empty list). Failures carry the JSON
/// library's text.
Result<KafkauserList> DecodeKafkauserList(std::string_view body);
/// Decodes one Kafka user (null reads as an empty record).
Result<Kafkauser> DecodeKafkauser(std::string_view body);

}  // namespace vn::api
