/*
 * Shows one topic, either as JSON or as a summary, a table of partitions and a table of
 * configuration entries. A single fetch supplies all of it, so a failed request returns before
 * anything is printed.
 */
#include <string>

#include "api/topics_api.h"
#include "commands/common/name_arg.h"
#include "commands/topics/topic_style.h"
#include "commands/topics/topics_commands.h"
#include "i18n/i18n.h"

namespace vn::commands {

Status TopicCmd(CommandEnv& env) {
  auto config = CommandConfig(env);
  if (!config) return Fail(config.error());
  Result<std::string> name = RequireTopicName(env.cli);
  if (!name) return Fail(name.error());
  // The same flag goes to the fetch and picks the branch below: topic->json is read only when it
  // is set, topic->value only when it is not.
  auto topic = api::GetTopic(env.api(), *name, config->Json);
  if (!topic) return ApiFailure(topic.error());
  if (config->Json) {
    PrintJson(env.ui, topic->json);
    return {};
  }
  const api::TopicDetail& detail = topic->value;
  ui::UI& ui = env.ui;

  ui.Print(T("TOPIC_HEADER"), {detail.name});
  ui::Table summary = ui.Table({T("TOPIC_NAME"), T("TOPIC_IS_INTERNAL"), T("TOPIC_PARTITION_COUNT"),
                                T("TOPIC_REPLICATION_FACTOR")});
  summary.Add({detail.name, detail.is_internal ? "true" : "false",
               std::to_string(detail.partition_count), std::to_string(detail.replication_factor)});
  summary.Print();

  ui.Print(T("TOPIC_PARTITION_HEADER"), {detail.name});
  ui::Table partitions = ui.Table({T("TOPIC_PARTITION_ID"), T("TOPIC_PARTITION_LEADER"),
                                   T("TOPIC_PARTITION_REPLICAS"), T("TOPIC_PARTITION_ISR")});
  // Read once, since every partition is measured against the same threshold. With 3 replicas of
  // which 2 are in sync, a minimum of 3 colours the list as below minimum, a minimum of 2 only as
  // short.
  long long min_in_sync = MinInSyncReplicas(detail.configs);
  bool operator_based = config->OperatorBased;
  for (const api::PartitionSummary& partition : detail.partition_summaries) {
    // Both accessors get the same flag, so a row's id and in-sync list are chosen the same way.
    partitions.Add({std::to_string(partition.PartitionId(operator_based)),
                    std::to_string(partition.leader), BrokerIdList(partition.replicas),
                    ColoredInSyncList(partition.InSync(operator_based), partition.replicas.size(),
                                      min_in_sync)});
  }
  partitions.Print();

  // An empty list gets a sentence instead of a table with headings only.
  if (detail.configs.empty()) {
    ui.Print(T("TOPIC_CFG_NO_OVERRIDES"), {detail.name});
  } else {
    ui.Print(T("TOPIC_CFG_HEADER"), {detail.name});
    ui::Table configs = ui.Table({T("TOPIC_CFG_NAME"), T("TOPIC_CFG_VALUE")});
    for (const api::ConfigDetail& entry : detail.configs) configs.Add({entry.name, entry.value});
    configs.Print();
  }
  ui.Ok();
  return {};
}

}  // namespace vn::commands
