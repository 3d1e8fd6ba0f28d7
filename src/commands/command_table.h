#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "cli/command.h"
#include "commands/common/command_env.h"
#include "commands/completers.h"
#include "commands/value_kinds.h"

namespace vn::commands {

/// The plug-in's command namespace, also every command's category.
inline constexpr std::string_view kNamespace = "vn";

/// What the common action prepares before a command runs; the values combine with `|`.
enum class Needs : std::uint8_t {
  kNothing = 0,
  /// The stored configuration checked (init was run) and the admin API client built.
  kApiClient = 1,
  /// The Kubernetes client from the user's kubeconfig (null when none can be made and the
  /// authentication type allows going on without it).
  kKubeClient = 2,
};

constexpr Needs operator|(Needs a, Needs b) {
  return static_cast<Needs>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}

/// Whether `needs` includes `one`.
constexpr bool Includes(Needs needs, Needs one) {
  return (static_cast<std::uint8_t>(needs) & static_cast<std::uint8_t>(one)) != 0;
}

/// What the dispatcher reads of a row of the command table before running it.
struct CommandDispatch {
  Needs needs = Needs::kNothing;
  Completer completer = Completer::kNone;
};

/// The number of rows of the command table.
std::size_t CommandCount();

/// What to prepare for row `index` and how it completes; GetCLICommands("kubectl")[index] is the
/// command of the same row.
CommandDispatch DispatchOf(std::size_t index);

/// How each flag of row `index` completes (for kubectl's completion), in the order of its
/// flags: GetCLICommands("kubectl")[index].flags[i] completes as element i.
std::vector<FlagCompletion> FlagCompletionsOf(std::size_t index);

/// Runs row `index` once what it needs is prepared: its completer when the command line asks for
/// completion, else its function. Returns the command's failure, which ReportFailure prints.
Status RunCommand(std::size_t index, CommandEnv& env);

/// Every catalog id the rows name (descriptions, usages, flag usages), once each.
std::vector<std::string_view> CommandTableTextIds();

/// The command definitions, in help order, with their texts translated for `host_name`
/// (filling `{{.CLI}}`) and no action attached. Only the host "kubectl" (exactly) has commands;
/// under any other host the list is empty.
std::vector<cli::Command> GetCLICommands(std::string_view host_name);

}  // namespace vn::commands
