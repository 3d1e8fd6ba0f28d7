/*
 * Deletes a whole topic, or only its records before given offsets. Both commands check their
 * arguments first, then share one confirmation step, and make the deleting call last, so bad
 * arguments are refused before the user is asked anything.
 */
#include <string>

#include "api/topic_changes_api.h"
#include "commands/common/name_arg.h"
#include "commands/topics/topic_changes_commands.h"
#include "commands/topics/topic_shape_parsers.h"
#include "i18n/i18n.h"

namespace vn::commands {

namespace {

// Asks `confirm_id` (default no) unless forced; a "no", or an answer that cannot be read, prints
// `canceled_id` as a warning and nothing is deleted.
bool ConfirmDeletion(CommandEnv& env, bool force, std::string_view confirm_id,
                     std::string_view canceled_id, const std::string& name) {
  // Force skips the question entirely, so a forced run waits for no input.
  if (force) return true;
  Result<bool> answer = env.ui.Confirm(T(confirm_id), {name});
  // The first test asks whether an answer could be read, the second what it was; the order
  // matters, as *answer holds a value only after the first succeeds.
  if (answer && *answer) return true;
  env.ui.Warn(T(canceled_id));
  return false;
}

}  // namespace

Status TopicDeleteCmd(CommandEnv& env) {
  auto config = CommandConfig(env);
  if (!config) return Fail(config.error());
  Result<std::string> name = RequireTopicName(env.cli);
  if (!name) return Fail(name.error());
  if (!ConfirmDeletion(env, config->Force, "TOPIC-DELETE_CONFIRM", "TOPIC-DELETE_CANCELED",
                       *name)) {
    // Declining is not an error: the warning is already out, and the empty Status reports success.
    return {};
  }
  if (Status deleted = api::DeleteTopic(env.api(), *name); !deleted) {
    return ApiFailure(deleted.error());
  }
  env.ui.Print(T("TOPIC-DELETE_SUCCESS"), {*name});
  env.ui.Ok();
  return {};
}

Status TopicDeleteRecordsCmd(CommandEnv& env) {
  auto config = CommandConfig(env);
  if (!config) return Fail(config.error());
  Result<std::string> name = RequireTopicName(env.cli);
  if (!name) return Fail(name.error());
  // An empty list is refused rather than taken to mean every record.
  if (config->PartitionOffset.empty()) {
    return Fail(T("TOPIC-DELETE-RECORDS_ARG_PARTITION_OFFSETS_REQUIRED"));
  }
  // For example, "0:100;1:50" asks for the records before offset 100 in partition 0 and before
  // offset 50 in partition 1.
  auto offsets = ParsePartitionOffsets(config->PartitionOffset);
  if (!offsets) {
    return Fail(T("TOPIC-DELETE-RECORDS_PARSING_PARTITION_OFFSETS_FAILED",
                  {{"Error", offsets.error().message}}));
  }
  if (!ConfirmDeletion(env, config->Force, "TOPIC-DELETE-RECORDS_CONFIRM",
                       "TOPIC-DELETE-RECORDS_CANCELED", *name)) {
    return {};
  }
  if (Status deleted = api::DeleteRecordsTopic(env.api(), *name, *offsets); !deleted) {
    return ApiFailure(deleted.error());
  }
  env.ui.Print(T("TOPIC-DELETE-RECORDS_SUCCESS", {{"TopicName", ui::EntityNameColor(*name)}}));
  env.ui.Ok();
  return {};
}

}  // namespace vn::commands
