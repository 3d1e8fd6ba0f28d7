#pragma once

#include <ostream>
#include <string_view>

#include "api/api_client.h"
#include "commands/autocomplete.h"
#include "commands/common/command_env.h"

namespace vn::commands {

/// Prints every destination cluster id followed by one space, without a final line break;
/// nothing on error. `prefix` is not used: the list is short and given whole.
void AutocompleteGeoClusterNames(const api::APIClient& api, std::ostream& out,
                                 std::string_view prefix);

/// The completer of the geo commands: destination ids for the command's first flag
/// (`destination`) and, with `topics_second`, topic names for its second flag; nothing for any
/// other flag.
void CompleteDestination(CommandEnv& env, const AutocompleteRequest& request, bool topics_second);

}  // namespace vn::commands
