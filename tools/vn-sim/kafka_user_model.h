#pragma once

#include <string>
#include <vector>

namespace vn::sim {

/// One ACL of a Kafka user: operations on one resource (a topic, group, transactional id or the
/// cluster, named literally or by prefix) from one host.
struct KafkaUserAcl {
  std::string host = "*";
  std::string resource_type;
  std::string resource_name;
  std::string pattern_type = "literal";
  /// The single `operation` the client wrote, or empty when it wrote a list.
  std::string operation;
  std::vector<std::string> operations;
};

/// One Kafka user (a `KafkaUser` resource of the operator): how it authenticates and what it may
/// do. Its user name and credential secret follow from its name.
struct KafkaUser {
  std::string name;
  std::string authentication;
  std::vector<KafkaUserAcl> acls;
};

}  // namespace vn::sim
