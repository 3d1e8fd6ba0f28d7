#include <string>

#include "api/groups_api.h"
#include "commands/groups/group_args.h"
#include "commands/groups/groups_commands.h"
#include "i18n/i18n.h"

namespace vn::commands {

Status GroupDeleteCmd(CommandEnv& env) {
  auto config = CommandConfig(env);
  if (!config) return Fail(config.error());
  std::string group_id = GroupId(env);
  if (group_id.empty()) return IncorrectUsage(T("GROUP_ARG_GROUP_REQUIRED"));
  if (!config->Force) {
    // Anything but a clear yes (also an answer that cannot be read) keeps the group.
    Result<bool> answer = env.ui.Confirm(T("GROUP-DELETE_CONFIRM"), {group_id});
    if (!answer || !*answer) {
      env.ui.Warn(T("GROUP-DELETE_CANCELED"));
      return {};
    }
  }
  if (Status deleted = api::DeleteGroup(env.api(), group_id); !deleted) {
    return ApiFailure(deleted.error());
  }
  env.ui.Print(T("GROUP-DELETE_SUCCESS"), {group_id});
  env.ui.Ok();
  return {};
}

}  // namespace vn::commands
