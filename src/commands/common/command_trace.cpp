/*
 * Gathers the running command's flags as name, value and given-or-not entries and hands them to
 * the log setup, after setting the context name.
 */
#include "commands/common/command_trace.h"

#include <algorithm>

#include "log/configure_trace.h"
#include "log/vnlog.h"

namespace vn::commands {

void StartCommandTrace(CommandEnv& env, std::string_view context_name, std::string_view trace_level,
                       const std::vector<std::string_view>& shown) {
  vnlog::Default().SetContextName(std::string(context_name));
  std::vector<vnlog::TraceFlag> flags;
  // Without a running command the list stays empty, but tracing is still configured.
  if (const cli::Command* command = env.cli.command()) {
    for (const cli::Flag& flag : command->flags) {
      std::string name = flag.LongName();
      // Skipped before its value is read, so an unlisted flag never reaches the trace.
      if (std::find(shown.begin(), shown.end(), name) == shown.end()) continue;
      std::string value;
      if (flag.kind == cli::FlagKind::kSwitch) {
        value = env.cli.Bool(name) ? "true" : "false";
      } else if (flag.kind == cli::FlagKind::kInt) {
        value = std::to_string(env.cli.Int(name));
      } else if (flag.kind == cli::FlagKind::kText) {
        value = env.cli.String(name);
      } else {
        // Items are joined by commas: a and b give "a,b".
        for (const std::string& item : env.cli.StringSlice(name))
          value += (value.empty() ? "" : ",") + item;
      }
      flags.push_back({name, value, env.cli.IsSet(name)});
    }
  }
  vnlog::ConfigureTrace(trace_level, env.cli.command_name(), flags);
}

}  // namespace vn::commands
