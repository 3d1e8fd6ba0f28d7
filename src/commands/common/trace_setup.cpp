/*
 * Pairs each flag's value with whether the command line set it, then hands the list to the logger
 * along with the configured trace setting.
 */
#include "commands/common/trace_setup.h"

#include "log/configure_trace.h"

namespace vn::commands {

void SetUpTrace(const CommandEnv& env, const config::Config& config, std::string_view command,
                const std::vector<TracedFlag>& flags) {
  std::vector<vnlog::TraceFlag> traced;
  traced.reserve(flags.size());
  for (const auto& [name, value] : flags) {
    traced.push_back({std::string(name), value, env.cli.IsSet(name)});
  }
  vnlog::ConfigureTrace(config.Trace, command, traced);
}

}  // namespace vn::commands
