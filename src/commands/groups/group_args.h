#pragma once

#include <string>

#include "commands/common/command_env.h"

namespace vn::commands {

/// The group id of a "[--group] GROUP_ID" command: the flag's value when given or when there is
/// no positional argument; otherwise the first positional argument.
std::string GroupId(const CommandEnv& env);

}  // namespace vn::commands
