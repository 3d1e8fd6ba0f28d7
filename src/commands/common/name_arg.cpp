#include "commands/common/name_arg.h"

#include "i18n/i18n.h"
#include "log/vnlog.h"

namespace vn::commands {

std::string NameFlagOrFirstArg(const cli::Context& cli, std::string_view flag) {
  if (cli.IsSet(flag) || cli.NArg() == 0) return cli.String(flag);
  return cli.Arg(0);
}

bool TakeSoleArgument(CommandEnv& env, bool given, std::string& into, std::string_view missing_id,
                      std::string_view what) {
  if (given) return true;
  if (env.cli.NArg() != 1) {
    env.ui.Failed(T(missing_id));
    return false;
  }
  into = env.cli.Arg(0);
  if (!what.empty()) {
    vnlog::Infof("Single argument is treated as the " + std::string(what) + " - using %s", {into});
  }
  return true;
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
