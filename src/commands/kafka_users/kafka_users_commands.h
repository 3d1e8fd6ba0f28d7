#pragma once

#include "commands/common/command_env.h"

namespace vn::commands {

/// `kafka-users`: the Kafka users of the instance.
Status KafkaUsersCmd(CommandEnv& env);
/// `kafka-user`: one Kafka user with its ACLs.
Status KafkaUserCmd(CommandEnv& env);
/// `kafka-user-create`: a Kafka user from a role and resource bindings.
Status KafkaUserCreateCmd(CommandEnv& env);
/// `kafka-user-delete`: deletes a Kafka user after confirmation.
Status KafkaUserDeleteCmd(CommandEnv& env);
/// `kafka-user-acl-add`: grants one operation on one resource to a Kafka user.
Status KafkaUserAclAddCmd(CommandEnv& env);
/// `kafka-user-acl-remove`: withdraws one operation on one resource from a Kafka user.
Status KafkaUserAclRemoveCmd(CommandEnv& env);

}  // namespace vn::commands
