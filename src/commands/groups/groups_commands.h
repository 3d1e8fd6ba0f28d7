#pragma once

#include "commands/common/command_env.h"

namespace vn::commands {

/// `groups`: the consumer group ids, page by page.
Status GroupsCmd(CommandEnv& env);
/// `group`: one group's offsets and member assignments, one row per topic partition.
Status GroupCmd(CommandEnv& env);
/// `group-reset`: moves a group's offsets (previewed unless executed).
Status GroupResetCmd(CommandEnv& env);
/// `group-delete`: deletes a group after confirmation (unless forced).
Status GroupDeleteCmd(CommandEnv& env);

}  // namespace vn::commands
