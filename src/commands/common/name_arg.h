#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cli/context.h"
#include "commands/common/command_env.h"

namespace vn::commands {

/// The name of a "[--name] NAME" command: the flag's value when the flag was given or there is no
/// positional argument; otherwise the first positional argument.
std::string NameFlagOrFirstArg(const cli::Context& cli, std::string_view flag = "name");

/// The topic name of a topic command by the rule above; an empty name is refused with
/// TOPIC_ARG_NAME_REQUIRED (failure output) and gives nothing.
std::optional<std::string> RequireTopicName(CommandEnv& env);

}  // namespace vn::commands
