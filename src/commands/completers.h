#pragma once

#include <cstdint>

#include "commands/autocomplete.h"
#include "commands/common/command_env.h"

namespace vn::commands {

/// How a command completes when its line ends with the completion switch, named in its row of
/// the command table. With kNone the framework completes (flag names after a dash); any other
/// completer gives the row a completion hook and runs instead of the command.
enum class Completer : std::uint8_t {
  kNone,
  /// Topic names for the command's first flag.
  kTopicName,
  /// Destination cluster ids for the command's first flag.
  kDestination,
  /// Destination cluster ids for the first flag, topic names for the second.
  kDestinationThenTopic,
};

/// Prints the candidates `completer` offers for `request` (nothing for a flag it does not
/// complete). The dispatcher has prepared what the command's row needs.
void Complete(Completer completer, CommandEnv& env, const AutocompleteRequest& request);

}  // namespace vn::commands
