/*
 * Changes the shape of an existing topic: one command sets its partition count, with optional
 * replica placement, the other its replica count. Both check their arguments first and print
 * success only after the API call has succeeded.
 */
#include <string>

#include "api/topic_changes_api.h"
#include "commands/common/name_arg.h"
#include "commands/topics/topic_changes_commands.h"
#include "commands/topics/topic_shape_parsers.h"
#include "i18n/i18n.h"

namespace vn::commands {

Status TopicPartitionsSetCmd(CommandEnv& env) {
  auto config = CommandConfig(env);
  if (!config) return Fail(config.error());
  Result<std::string> name = RequireTopicName(env.cli);
  if (!name) return Fail(name.error());
  // Only the value is tested, so zero and negative counts get this same message.
  if (config->Partitions < 1) return Fail(T("TOPIC-PARTITION-SET_ARG_PARTITIONS_REQUIRED"));
  // For example, "0=1:2;1=2:3" places partition 0 on brokers 1 and 2, and partition 1 on brokers 2
  // and 3. Parsing comes before the call, so a malformed assignment changes nothing.
  auto assignments = ParseReplicaAssignments(config->ReplAssign);
  if (!assignments) return Fail(assignments.error());
  Status updated = api::SetTopicPartitions(env.api(), *name, config->Partitions, *assignments);
  if (!updated) return ApiFailure(updated.error());
  env.ui.Print(
      T("TOPIC-PARTITION-SET_SUCCESS",
        {{"TopicName", ui::EntityNameColor(*name)},
         {"UpdatedPartitionCount", ui::EntityNameColor(std::to_string(config->Partitions))}}));
  env.ui.Ok();
  return {};
}

Status TopicReplicasSetCmd(CommandEnv& env) {
  auto config = CommandConfig(env);
  if (!config) return Fail(config.error());
  Result<std::string> name = RequireTopicName(env.cli);
  if (!name) return Fail(name.error());
  // No upper limit is checked here; a count refused by the call comes back through ApiFailure.
  if (config->Replicas < 1) return Fail(T("TOPIC-REPLICA-SET_ARG_REPLICAS_REQUIRED"));
  if (Status updated = api::SetTopicReplicas(env.api(), *name, config->Replicas); !updated) {
    return ApiFailure(updated.error());
  }
  env.ui.Print(T("TOPIC-REPLICA-SET_SUCCESS", {{"TopicName", ui::EntityNameColor(*name)}}));
  env.ui.Ok();
  return {};
}

}  // namespace vn::commands
