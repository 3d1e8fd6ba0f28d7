#include <string>

#include "api/groups_api.h"
#include "commands/common/page_loop.h"
#include "commands/groups/groups_commands.h"
#include "i18n/i18n.h"

namespace vn::commands {

Status GroupsCmd(CommandEnv& env) {
  auto config = CommandConfig(env);
  if (!config) return Fail(config.error());
  if (env.cli.NArg() > 0) return IncorrectUsage();
  return RunListing<api::GroupList>(
      env.ui, config->Json, T("NO_GROUPS"),
      [&](long long page) { return api::Groups(env.api(), config->Json, config->Filter, page); },
      [&](api::GroupList& groups, long long page) {
        // Later pages continue the first page's column under an empty heading.
        ui::Table table = env.ui.Table({page == 1 ? T("GROUP_ID") : std::string()});
        for (const std::string& group : groups) table.Add({group});
        table.Print();
      });
}

}  // namespace vn::commands
