#pragma once

#include "commands/common/command_env.h"

namespace vn::commands {

/// `topic-create`: creates a topic with its partitions, replication factor and settings.
Status TopicCreateCmd(CommandEnv& env);
/// `topic-update`: changes (or resets to default) a topic's settings.
Status TopicUpdateCmd(CommandEnv& env);
/// `topic-delete`: deletes a topic after confirmation (unless forced).
Status TopicDeleteCmd(CommandEnv& env);
/// `topic-delete-records`: deletes a topic's records before given offsets, after confirmation
/// (unless forced).
Status TopicDeleteRecordsCmd(CommandEnv& env);
/// `topic-partitions-set`: raises a topic's partition count, optionally re-assigning replicas.
Status TopicPartitionsSetCmd(CommandEnv& env);
/// `topic-replicas-set`: sets a topic's replica count.
Status TopicReplicasSetCmd(CommandEnv& env);

}  // namespace vn::commands
