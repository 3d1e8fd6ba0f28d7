/*
 * Prints topic names as completions for the word being typed.
 */
#include "commands/topics/autocomplete_topics.h"

#include <string>

#include "api/topics_api.h"
#include "commands/autocomplete.h"

namespace vn::commands {

void AutocompleteTopicNames(const api::APIClient& api, std::ostream& out, std::string_view prefix) {
  auto topics = api::Topics(api, false, std::string(prefix) + "*", 0);
  // A failed lookup stays silent, so no error text mixes with the suggestions.
  if (!topics) return;
  for (const api::TopicInfo& topic : topics->value) out << topic.name << ' ';
  out.flush();
}

void CompleteTopicName(CommandEnv& env, const AutocompleteRequest& request) {
  const cli::Command* command = env.cli.command();
  // The emptiness test must come before front(), which is undefined on an empty list.
  if (command != nullptr && !command->flags.empty() &&
      FlagMatches(request.flag, command->flags.front())) {
    AutocompleteTopicNames(env.api(), env.ui.Writer(), request.word);
  }
}

}  // namespace vn::commands
