#pragma once

#include <map>
#include <string>

#include "commands/common/command_env.h"

namespace vn::commands {

/// The operation of every command name but `init` (which the dispatcher runs itself). Each family
/// adds its rows here.
const std::map<std::string, Operation, std::less<>>& GetCommandActionBindings();

}  // namespace vn::commands
