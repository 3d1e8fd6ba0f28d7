#pragma once

#include <string>
#include <vector>

#include "api/models/kafka_user.h"
#include "config/config.h"
#include "core/result.h"

namespace vn::commands {

/// One ACL change asked for on the command line: the Kafka user, the resource, the operation (in
/// its canonical spelling), the pattern type and the host text (one value, never split).
struct KafkaACLInfo {
  std::string Principal;
  std::string ResourceType;
  std::string ResourceName;
  std::string Operation;
  std::string ResourcePatternType;
  std::string Hosts;
};

/// Reads and checks the ACL flags of Config in order: the user name, exactly one resource, an
/// operation valid for that resource type (any letter case), the pattern type. The failure's text
/// is the first failing check's message.
Result<KafkaACLInfo> ParseAclsInfo(const config::Config& config);

/// Adds the operation to `acls`: into the last ACL with the same resource and host (its single
/// operation moved into its list first), else as a new ACL at the end. Fails, changing nothing,
/// when a matching ACL already grants it.
Status AddAcl(std::vector<api::Acl>& acls, const KafkaACLInfo& info);

/// Withdraws the operation from the first ACL with the same resource type, name, pattern type
/// and host that grants it: only that entry when the ACL's list grants it beside others, else the
/// whole ACL. Fails, changing nothing, when no such ACL exists.
Status RemoveAcl(std::vector<api::Acl>& acls, const KafkaACLInfo& info);

}  // namespace vn::commands
