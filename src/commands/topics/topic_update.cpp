/*
 * Changes a topic's settings, or resets them to their defaults. The parsed settings go both to the
 * update call and into the success message, so the keys reported are the ones that were sent.
 */
#include <string>

#include "api/topic_changes_api.h"
#include "api/topics_api.h"
#include "commands/common/name_arg.h"
#include "commands/topic_config_keys.h"
#include "commands/topics/topic_changes_commands.h"
#include "commands/topics/topic_config_options.h"
#include "i18n/i18n.h"
#include "ui/colors.h"

namespace vn::commands {

namespace {

// The updated keys in ascending order, "[a b]", in bright magenta and bold.
std::string UpdatedKeys(const api::TopicSettings& settings) {
  std::string keys = "[";
  for (const auto& [key, value] : settings) {
    // The opening bracket counts as one character, so a size above 1 means a key is already there
    // and needs a space after it: a and b grow as "[a", then "[a b".
    if (keys.size() > 1) keys += ' ';
    keys += key;
  }
  keys += ']';
  if (!ui::ColorsOn()) return keys;
  // The closing sequence ends the styling, which would otherwise run on into the text that
  // follows.
  return "\x1b[95;1m" + keys + "\x1b[0m";
}

}  // namespace

Status TopicUpdateCmd(CommandEnv& env) {
  auto config = CommandConfig(env);
  if (!config) return Fail(config.error());
  Result<std::string> name = RequireTopicName(env.cli);
  if (!name) return Fail(name.error());
  if (config->ConfigEntries.empty()) return Fail(T("TOPIC-UPDATE_ARG_CONFIG_REQUIRED"));
  // With config->Default set, bare keys are accepted and every value comes back empty. UpdateTopic
  // below gets the same flag, which tells it that these are resets and not empty values to store.
  auto settings = ParseAndValidateConfigs("topic-update", config->ConfigEntries,
                                          TopicUpdateConfigKeys(), config->Default, env.cli_name);
  if (!settings) return Fail(T("PARSING_CONFIGS_FAILED", {{"Error", settings.error().message}}));
  // The current settings only sharpen the tiered-storage checks: when the topic cannot be read,
  // the server decides alone.
  api::TopicDetail current;
  // A failed read is not returned: current stays default-constructed and the update still goes
  // ahead.
  if (auto topic = api::GetTopic(env.api(), *name, false)) current = std::move(topic->value);
  Status updated = api::UpdateTopic(env.api(), *name, *settings, config->Default, current);
  if (!updated) return ApiFailure(updated.error());
  env.ui.Print(T("TOPIC-UPDATE_SUCCESS", {{"TopicName", ui::EntityNameColor(*name)},
                                          {"UpdatedConfig", UpdatedKeys(*settings)}}));
  env.ui.Ok();
  return {};
}

}  // namespace vn::commands
