#pragma once

#include "commands/common/command_env.h"

namespace vn::commands {

/// `acls`: the ACL bindings, page by page, narrowed to at most one resource type and a principal.
Status AclsCmd(CommandEnv& env);

}  // namespace vn::commands
