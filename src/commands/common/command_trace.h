#pragma once

#include <string_view>
#include <vector>

#include "commands/common/command_env.h"

namespace vn::commands {

/// Starts a command's tracing: the log context name, the threshold from `trace_level` (its
/// --trace value) and the "Trace start" line echoing the command's flags named in `shown` with
/// their values, marked "(default)" when not given. Never name a flag that holds a secret.
void StartCommandTrace(CommandEnv& env, std::string_view context_name, std::string_view trace_level,
                       const std::vector<std::string_view>& shown);

}  // namespace vn::commands
