#pragma once

#include <string>
#include <string_view>

#include "cli/context.h"
#include "commands/common/command_env.h"
#include "core/result.h"

namespace vn::commands {

/// The name of a "[--name] NAME" command: the flag's value when the flag was given or there is no
/// positional argument; otherwise the first positional argument.
std::string NameFlagOrFirstArg(const cli::Context& cli, std::string_view flag = "name");

/// The "[--flag] VALUE" rule of the registry commands: nothing to do when the flag's value is
/// `given`; otherwise the one positional argument goes `into` the value (logged as "Single
/// argument is treated as the <what> - using ..." when `what` is not empty), and anything but
/// exactly one fails with `missing_id`.
Status TakeSoleArgument(const cli::Context& cli, bool given, std::string& into,
                        std::string_view missing_id, std::string_view what = {});

/// The topic name of a topic command by the rule above; an empty name fails with
/// TOPIC_ARG_NAME_REQUIRED.
Result<std::string> RequireTopicName(const cli::Context& cli);

}  // namespace vn::commands
