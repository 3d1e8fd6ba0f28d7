#pragma once

#include <ostream>
#include <string_view>

#include "api/api_client.h"
#include "commands/autocomplete.h"
#include "commands/common/command_env.h"

namespace vn::commands {

/// Prints the names of the topics whose name begins with `prefix` (the server matches
/// "<prefix>*"), each followed by one space, without a final line break; nothing on error.
void AutocompleteTopicNames(const api::APIClient& api, std::ostream& out, std::string_view prefix);

/// The completer of a topic command: topic names for the command's first flag, nothing for any
/// other flag.
void CompleteTopicName(CommandEnv& env, const AutocompleteRequest& request);

}  // namespace vn::commands
