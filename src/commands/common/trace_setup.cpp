/*
 * Turns a command's parsed flags into text and hands them to the log layer; ParsedFlagValues
 * builds the list and StartTrace tags each entry with whether the flag was given.
 */
#include "commands/common/trace_setup.h"

#include <algorithm>

#include "log/configure_trace.h"
#include "log/vnlog.h"

namespace vn::commands {

void StartTrace(const CommandEnv& env, std::string_view context, std::string_view command,
                std::string_view trace_level, const std::vector<TracedFlag>& flags) {
  vnlog::SetContextName(std::string(context));
  std::vector<vnlog::TraceFlag> traced;
  traced.reserve(flags.size());
  for (const auto& [name, value] : flags) {
    traced.push_back({std::string(name), value, env.cli.IsSet(name)});
  }
  vnlog::ConfigureTrace(trace_level, command, traced);
}

std::vector<TracedFlag> ParsedFlagValues(const cli::Context& cli,
                                         const std::vector<std::string_view>& names) {
  std::vector<TracedFlag> values;
  const cli::Command* command = cli.command();
  if (command == nullptr) return values;
  for (const cli::Flag& flag : command->flags) {
    // The result follows the order of the command's flags and drops names the command does not
    // declare. It keeps the view taken from `names`, so the text behind `names` must outlive it.
    auto name = std::find(names.begin(), names.end(), flag.LongName());
    if (name == names.end()) continue;
    std::string value;
    if (flag.kind == cli::FlagKind::kSwitch) {
      value = BoolText(cli.Bool(*name));
    } else if (flag.kind == cli::FlagKind::kInt) {
      value = std::to_string(cli.Int(*name));
    } else if (flag.kind == cli::FlagKind::kText) {
      value = cli.String(*name);
    } else {
      // A list of a and b becomes "a,b"; an empty list stays an empty string.
      for (const std::string& item : cli.StringSlice(*name)) {
        value += (value.empty() ? "" : ",") + item;
      }
    }
    values.emplace_back(*name, std::move(value));
  }
  return values;
}

}  // namespace vn::commands
