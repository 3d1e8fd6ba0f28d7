#pragma once

#include <ostream>
#include <string_view>

#include "api/api_client.h"
#include "commands/common/command_env.h"

namespace vn::commands {

/// Prints the names of the topics whose name begins with `prefix` (the server matches
/// "<prefix>*"), each followed by one space, without a final line break; nothing on error.
void AutocompleteTopicNames(const api::APIClient& api, std::ostream& out, std::string_view prefix);

/// The completion step of a topic command: when completing, prints topic names for the command's
/// first flag (nothing for any other flag) and returns true, so the command does nothing else.
bool CompleteTopicName(CommandEnv& env);

}  // namespace vn::commands
