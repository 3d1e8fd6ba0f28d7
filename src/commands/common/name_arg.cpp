#include "commands/common/name_arg.h"

#include "i18n/i18n.h"
#include "log/vnlog.h"

namespace vn::commands {

std::string NameFlagOrFirstArg(const cli::Context& cli, std::string_view flag) {
  // A flag given as empty still wins, and RequireTopicName then refuses it.
  if (cli.IsSet(flag) || cli.NArg() == 0) return cli.String(flag);
  return cli.Arg(0);
}

Status TakeSoleArgument(const cli::Context& cli, bool given, std::string& into,
                        std::string_view missing_id, std::string_view what) {
  if (given) return {};
  if (cli.NArg() != 1) return Fail(T(missing_id));
  into = cli.Arg(0);
  if (!what.empty()) {
    vnlog::Infof("Single argument is treated as the " + std::string(what) + " - using %s", {into});
  }
  return {};
}

Result<std::string> RequireTopicName(const cli::Context& cli) {
  std::string name = NameFlagOrFirstArg(cli);
  if (name.empty()) return Fail(T("TOPIC_ARG_NAME_REQUIRED"));
  return name;
}

}  // namespace vn::commands
