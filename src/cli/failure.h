#pragma once

#include <expected>
#include <string>
#include <utility>

namespace vn::cli {

/// Why a run ends early. It carries its exit status and is turned into output only where the
/// application run ends (App::Run): a usage failure prints "Incorrect Usage:", the message, an
/// empty line and the help of `command` (the application help when `command` is empty) on the
/// output stream; any other failure prints its message, when there is one, on the error stream.
struct Failure {
  int exit_status = 1;
  std::string message;
  bool usage = false;
  std::string command;
};

/// The result of an action, a completion hook or a run step.
using RunResult = std::expected<void, Failure>;

/// Ends the run with `exit_status`, printing `message` (if any) on the error stream.
inline std::unexpected<Failure> ExitWith(int exit_status, std::string message = {}) {
  return std::unexpected(Failure{exit_status, std::move(message), false, {}});
}

/// Ends the run with status 1 as a usage error of `command`.
inline std::unexpected<Failure> UsageFailure(std::string message, std::string command) {
  return std::unexpected(Failure{1, std::move(message), true, std::move(command)});
}

}  // namespace vn::cli
