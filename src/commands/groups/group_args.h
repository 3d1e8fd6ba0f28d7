#pragma once

#include <string>
#include <string_view>

#include "commands/common/command_env.h"

namespace vn::commands {

/// The group id of a "[--group] GROUP_ID" command: the flag's value when given or when there is
/// no positional argument; otherwise the first positional argument.
std::string GroupId(const CommandEnv& env);

/// Prints `message` through Failed, then the running command's help.
void RefuseWithHelp(CommandEnv& env, std::string_view message);

}  // namespace vn::commands
