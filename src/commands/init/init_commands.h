#pragma once

#include "commands/common/command_env.h"

namespace vn::commands {

/// `init`: finds the instance, authenticates and stores its endpoints and credentials. It runs
/// before any configuration exists, so its row asks for the Kubernetes client only.
Status InitCmd(CommandEnv& env);

}  // namespace vn::commands
