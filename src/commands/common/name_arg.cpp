/*
 * Picks a command's target name from a flag or the first positional argument.
 */
#include "commands/common/name_arg.h"

#include "i18n/i18n.h"

namespace vn::commands {

std::string NameFlagOrFirstArg(const cli::Context& cli, std::string_view flag) {
  // A flag given as empty still wins, and RequireTopicName then refuses it.
  if (cli.IsSet(flag) || cli.NArg() == 0) return cli.String(flag);
  return cli.Arg(0);
}

std::optional<std::string> RequireTopicName(CommandEnv& env) {
  std::string name = NameFlagOrFirstArg(env.cli);
  if (name.empty()) {
    env.ui.Failed(T("TOPIC_ARG_NAME_REQUIRED"));
    return std::nullopt;
  }
  return name;
}

}  // namespace vn::commands
