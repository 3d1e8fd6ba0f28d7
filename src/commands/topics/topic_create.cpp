/*
 * Creates a topic from command-line values. They are checked in a fixed order, name, partition
 * count, replication factor and then settings, and the first failure returns, so the create call
 * is made only when all of them have passed.
 */
#include <string>

#include "api/topic_changes_api.h"
#include "commands/common/name_arg.h"
#include "commands/topic_config_keys.h"
#include "commands/topics/topic_changes_commands.h"
#include "commands/topics/topic_config_options.h"
#include "i18n/i18n.h"

namespace vn::commands {

namespace {

// A required count: given on the command line and at least 1. The missing-flag refusal repeats
// the command's usage.
Status CheckCount(const CommandEnv& env, std::string_view flag, long long value,
                  std::string_view required_id, std::string_view invalid_id) {
  // Presence is tested before the value: an omitted flag gets the usage text, while an explicit 0
  // gets past this test and is refused by the range check below.
  if (!env.cli.IsSet(flag)) {
    return Fail(T(required_id) + "\n\n" + T("TOPIC-CREATE_USAGE", {{"CLI", env.cli_name}}));
  }
  if (value < 1) return Fail(T(invalid_id));
  return {};
}

}  // namespace

Status TopicCreateCmd(CommandEnv& env) {
  auto config = CommandConfig(env);
  if (!config) return Fail(config.error());
  Result<std::string> name = RequireTopicName(env.cli);
  if (!name) return Fail(name.error());
  if (Status counted = CheckCount(env, "partitions", config->Partitions,
                                  "TOPIC_PARTITIONS_REQUIRED", "TOPIC_INVALID_PARTITIONS");
      !counted) {
    // Returned unchanged, because CheckCount has already translated the message.
    return counted;
  }
  if (Status counted =
          CheckCount(env, "replication-factor", config->ReplFactor,
                     "TOPIC_REPLICATION_FACTOR_REQUIRED", "TOPIC_INVALID_REPLICATION_FACTOR");
      !counted) {
    return counted;
  }
  // The false turns reset mode off, so each assignment needs its value: a bare key is refused
  // here.
  auto settings = ParseAndValidateConfigs("topic-create", config->ConfigEntries,
                                          TopicCreateConfigKeys(), false, env.cli_name);
  // The parser reports only the detail, so the outer message is wrapped around it here.
  if (!settings) return Fail(T("PARSING_CONFIGS_FAILED", {{"Error", settings.error().message}}));
  Status created =
      api::CreateTopic(env.api(), *name, config->Partitions, config->ReplFactor, *settings);
  if (!created) return ApiFailure(created.error());
  env.ui.Print(T("TOPIC-CREATE_SUCCESS", {{"TopicName", ui::EntityNameColor(*name)}}));
  env.ui.Ok();
  return {};
}

}  // namespace vn::commands
