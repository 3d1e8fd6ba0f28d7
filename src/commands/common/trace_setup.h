#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "commands/common/command_env.h"
#include "config/config.h"

namespace vn::commands {

/// One flag echoed on the "Trace start" line: its name and the value the command works with.
using TracedFlag = std::pair<std::string_view, std::string>;

/// The trace set-up of a command with a --trace flag: the threshold and redirect from the Config's
/// Trace (or ORBCTL_TRACE), then the "Trace start" line naming `command` and echoing `flags`, each
/// marked "(default)" when it was not given on the command line.
void SetUpTrace(const CommandEnv& env, const config::Config& config, std::string_view command,
                const std::vector<TracedFlag>& flags);

/// "true" or "false", as a switch is echoed.
inline std::string BoolText(bool value) { return value ? "true" : "false"; }

}  // namespace vn::commands
