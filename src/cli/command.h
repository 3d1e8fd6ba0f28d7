#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/failure.h"
#include "cli/flag.h"
#include "cli/flag_list.h"
#include "cli/help_text.h"

namespace vn::cli {

class Context;

/// What a command does once its flags are parsed.
using Action = std::function<RunResult(Context&)>;
/// Called instead of the action when the command line ends with the completion switch.
using CompletionHook = std::function<RunResult(Context&)>;

/// One command of an application.
struct Command {
  std::string name;
  std::vector<std::string> aliases;
  /// The synopsis shown under USAGE in the command's help.
  HelpText usage;
  /// Shown after the command in the framework's default synopsis when `usage` is empty.
  std::string args_usage;
  /// One line on what the command does, shown in the command list and the command's help.
  HelpText description;
  std::string category;
  FlagList flags;
  /// Whether the framework adds its help switch (`--help`, `-h`) to this command.
  bool help_flag = true;
  /// A hidden command runs but is left out of the command list.
  bool hidden = false;
  /// Without a hook, completion suggests flag names.
  CompletionHook completion;
  /// Without an action, the command shows its help.
  Action action;

  /// The name, then the aliases.
  std::vector<std::string> Names() const;
  bool HasName(std::string_view candidate) const;
};

/// The framework's help switch, "--help, -h".
Flag HelpFlag();
/// The framework's version switch, "--version, -v".
Flag VersionFlag();

}  // namespace vn::cli
