#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/env.h"
#include "log/vnlog.h"

namespace vn::vnlog {

/// One flag echoed on the "Trace start" line: its name, its shown value and whether the user gave
/// it on the command line (otherwise "(default)" follows).
struct TraceFlag {
  std::string name;
  std::string value;
  bool given = false;
};

/// Per-command trace set-up: the threshold from `trace_level` (the --trace value) or ORBCTL_TRACE,
/// the redirect to the current trace printer when ORBCTL_TRACE is set, then the "Trace start"
/// line with the command name and its flags.
void ConfigureTrace(std::string_view trace_level, std::string_view command_name,
                    const std::vector<TraceFlag>& flags, const Environment& env, Logger& logger);
/// ConfigureTrace on the process environment and the process-wide logger.
void ConfigureTrace(std::string_view trace_level, std::string_view command_name,
                    const std::vector<TraceFlag>& flags);

}  // namespace vn::vnlog
