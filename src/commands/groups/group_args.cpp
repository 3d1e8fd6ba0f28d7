#include "commands/groups/group_args.h"

#include "commands/common/name_arg.h"

namespace vn::commands {

std::string GroupId(const CommandEnv& env) { return NameFlagOrFirstArg(env.cli, "group"); }

}  // namespace vn::commands
