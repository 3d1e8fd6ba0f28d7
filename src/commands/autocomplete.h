#pragma once

#include <string>
#include <string_view>

#include "cli/context.h"
#include "cli/failure.h"
#include "cli/flag.h"

namespace vn::commands {

/// The application-level switch that asks for completion candidates instead of a run.
inline constexpr std::string_view kAutocompleteSwitch = "autocomplete";

/// The completion hook of the commands that complete names: unless the command's arguments
/// hold "--help" or "-h", sets the application switch "autocomplete" and runs the command's own
/// action, which then prints candidates (see AutocompleteWordAndFlag).
cli::RunResult Autocomplete(cli::Context& context);

/// What an action should complete: `active` only while completing; `word` is the word being
/// typed (empty right after a flag) and `flag` the nearest flag before it, dashes removed.
struct AutocompleteRequest {
  bool active = false;
  std::string word;
  std::string flag;
};

/// Reads the completion request from the application-level arguments.
AutocompleteRequest AutocompleteWordAndFlag(const cli::Context& context);

/// Whether `name` is one of the flag's names ("name" and "n" for "name, n").
bool FlagMatches(std::string_view name, const cli::Flag& flag);

}  // namespace vn::commands
