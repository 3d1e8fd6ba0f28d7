#pragma once

#include <map>
#include <string>
#include <vector>

#include "e2e/harness.h"

namespace vn::testing {

/// A run with the peak resident memory it reached and how long it took.
struct MeasuredRun {
  RunResult run;
  long max_rss_kib = -1;
  double seconds = 0;
};

struct MeasureOptions {
  std::map<std::string, std::string> env;
  /// The address-space limit: a run that grows without end fails fast instead of taking the
  /// machine.
  long limit_mib = 2048;
  /// What standard input reads.
  std::string stdin_path = "/dev/null";
  /// A run still going after this is ended (status 124): a hang fails instead of holding the
  /// tests.
  int timeout_seconds = 120;
};

/// Runs the plug-in with `args` through /usr/bin/time under an address-space limit, and reports
/// its peak memory.
MeasuredRun RunMeasured(const PluginHome& home, const std::vector<std::string>& args,
                        const MeasureOptions& options = {});

/// Runs `script` with /bin/sh in the home's environment (the plug-in is `kubectl-vn` on PATH).
RunResult RunShell(const PluginHome& home, const std::string& script,
                   const std::map<std::string, std::string>& env = {});

/// What a run on terminals wrote: standard output and standard error each on a terminal of its
/// own (raw mode, so the bytes arrive as written).
struct TerminalRun {
  int exit_status = -1;
  std::string out;
  std::string err;
};

/// Runs the plug-in with `args` in the home's directory with standard output and standard error
/// on terminals, and standard input empty.
TerminalRun RunOnTerminals(const PluginHome& home, const std::vector<std::string>& args,
                           const std::map<std::string, std::string>& env = {});

}  // namespace vn::testing
