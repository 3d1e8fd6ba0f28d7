#include <string>

#include "api/groups_api.h"
#include "commands/groups/group_args.h"
#include "commands/groups/group_reset_options.h"
#include "commands/groups/groups_commands.h"
#include "i18n/i18n.h"

namespace vn::commands {

Status GroupResetCmd(CommandEnv& env) {
  auto config = CommandConfig(env);
  if (!config) return Fail(config.error());
  auto options = CheckGroupResetFlags({.group = GroupId(env),
                                       .topic = config->Topic,
                                       .all_topics = config->AllTopics,
                                       .mode = config->Mode,
                                       .value = config->Value,
                                       .dry_run = config->DryRun,
                                       .execute = config->Execute});
  if (!options) return IncorrectUsage(options.error().message);
  bool execute = options->decision == ResetDecision::kExecute;
  if (options->decision == ResetDecision::kAsk) {
    // Anything but a clear yes (also an answer that cannot be read) only previews.
    Result<bool> answer = env.ui.Confirm(T("GROUP_RESET_CONFIRM"), {options->group});
    execute = answer && *answer;
  }
  auto results = api::UpdateGroupOffsets(
      env.api(), options->group,
      {.topic = options->topic, .mode = options->mode, .value = options->value, .execute = execute},
      config->Json);
  if (!results) return ApiFailure(results.error());
  if (config->Json) {
    PrintJson(env.ui, results->json);
    return {};
  }
  if (!execute) env.ui.Print(T("GROUP_RESET_PREVIEW_WARNING"));
  ui::Table table = env.ui.Table({T("GROUP_RESET_HDR_TOPIC"), T("GROUP_RESET_HDR_PARTITION"),
                                  T("GROUP_RESET_HDR_NEW_OFFSET")});
  for (const api::GroupOffsetResult& result : results->value) {
    table.Add({result.topic, std::to_string(result.partition), std::to_string(result.offset)});
  }
  table.Print();
  env.ui.Ok();
  return {};
}

}  // namespace vn::commands
