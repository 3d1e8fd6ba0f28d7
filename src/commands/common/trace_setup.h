#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/context.h"
#include "commands/common/command_env.h"

namespace vn::commands {

/// One flag echoed on the "Trace start" line: its name and the value the command works with.
using TracedFlag = std::pair<std::string_view, std::string>;

/// Starts a command's tracing: the log context name `context`, the threshold and redirect from
/// `trace_level` (its --trace value) or ORBCTL_TRACE, then the "Trace start" line naming
/// `command` and echoing `flags`, each marked "(default)" when it was not given on the command
/// line. Never echo a flag that holds a secret.
void StartTrace(const CommandEnv& env, std::string_view context, std::string_view command,
                std::string_view trace_level, const std::vector<TracedFlag>& flags);

/// The running command's flags named in `names`, in the command's order, with their values as
/// parsed from its command line (a switch as "true" or "false", a list joined with ",").
std::vector<TracedFlag> ParsedFlagValues(const cli::Context& cli,
                                         const std::vector<std::string_view>& names);

/// "true" or "false", as a switch is echoed.
inline std::string BoolText(bool value) { return value ? "true" : "false"; }

}  // namespace vn::commands
