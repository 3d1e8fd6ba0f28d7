/*
 * Sets a logger's threshold and redirect, then writes one raw line describing the command. The
 * order matters: that line is written under the settings just made.
 */
#include "log/configure_trace.h"

#include "core/strings.h"

namespace vn::vnlog {

void ConfigureTrace(std::string_view trace_level, std::string_view command_name,
                    const std::vector<TraceFlag>& flags, const Environment& env, Logger& logger) {
  std::string orbctl_trace = env.Get("ORBCTL_TRACE");
  // An explicit level wins over ORBCTL_TRACE, which raises the threshold to "info" only when the
  // level is "off".
  if (!EqualFold(trace_level, "off")) {
    logger.SetSeverity(trace_level);
  } else if (!orbctl_trace.empty()) {
    logger.SetSeverity("info");
  } else {
    logger.SetSeverity("off");
  }
  logger.SetRedirect(orbctl_trace.empty() ? nullptr : trace::CurrentPrinter());

  std::string line = "Trace start : ";
  line.append(command_name);
  line += ' ';
  for (const TraceFlag& flag : flags) {
    // A defaulted flag reads "--all false (default) ".
    line += Sprintf("--%s %s ", {flag.name, flag.value});
    if (!flag.given) line += "(default) ";
  }
  line += '\n';
  logger.WriteRaw(line);
}

void ConfigureTrace(std::string_view trace_level, std::string_view command_name,
                    const std::vector<TraceFlag>& flags) {
  ConfigureTrace(trace_level, command_name, flags, ProcessEnvironment(), Default());
}

}  // namespace vn::vnlog
