/*
 * Finds the group id of a command and refuses a faulty command line with its help.
 */
#include "commands/groups/group_args.h"

#include "commands/common/name_arg.h"

namespace vn::commands {

std::string GroupId(const CommandEnv& env) { return NameFlagOrFirstArg(env.cli, "group"); }

void RefuseWithHelp(CommandEnv& env, std::string_view message) {
  env.ui.Failed(message);
  // A failure to show the help gets its own message after the refusal.
  if (auto shown = env.cli.ShowCommandHelp(); !shown) env.ui.Failed(shown.error().message);
}

}  // namespace vn::commands
