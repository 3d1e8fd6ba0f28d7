#include <string>

#include "api/topic_changes_api.h"
#include "commands/common/name_arg.h"
#include "commands/topics/topic_changes_commands.h"
#include "commands/topics/topic_shape_parsers.h"
#include "i18n/i18n.h"

namespace vn::commands {

Status TopicPartitionsSetCmd(CommandEnv& env) {
  std::optional<config::Config> config = LoadConfig(env);
  if (!config) return {};
  std::optional<std::string> name = RequireTopicName(env);
  if (!name) return {};
  if (config->Partitions < 1) {
    env.ui.Failed(T("TOPIC-PARTITION-SET_ARG_PARTITIONS_REQUIRED"));
    return {};
  }
  auto assignments = ParseReplicaAssignments(config->ReplAssign);
  if (!assignments) {
    env.ui.Failed(assignments.error().message);
    return {};
  }
  Status updated = api::SetTopicPartitions(env.api(), *name, config->Partitions, *assignments);
  if (!updated) {
    ReportApiFailure(env.ui, updated.error());
    return {};
  }
  env.ui.Print(
      T("TOPIC-PARTITION-SET_SUCCESS",
        {{"TopicName", ui::EntityNameColor(*name)},
         {"UpdatedPartitionCount", ui::EntityNameColor(std::to_string(config->Partitions))}}));
  env.ui.Ok();
  return {};
}

Status TopicReplicasSetCmd(CommandEnv& env) {
  std::optional<config::Config> config = LoadConfig(env);
  if (!config) return {};
  std::optional<std::string> name = RequireTopicName(env);
  if (!name) return {};
  if (config->Replicas < 1) {
    env.ui.Failed(T("TOPIC-REPLICA-SET_ARG_REPLICAS_REQUIRED"));
    return {};
  }
  if (Status updated = api::SetTopicReplicas(env.api(), *name, config->Replicas); !updated) {
    ReportApiFailure(env.ui, updated.error());
    return {};
  }
  env.ui.Print(T("TOPIC-REPLICA-SET_SUCCESS", {{"TopicName", ui::EntityNameColor(*name)}}));
  env.ui.Ok();
  return {};
}

}  // namespace vn::commands
