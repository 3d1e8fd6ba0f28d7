#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command.h"
#include "cli/flag.h"
#include "cli/help.h"

namespace vn::cli {

/// A command-line application: its identity, its own flags and its commands.
///
/// The framework adds the built-in command `help` (alias `h`) and the application switches
/// `--help`/`-h` (application help) and `--version`/`-v` ("<name> version <version>"). Running
/// without a command prints the application help. Application flags stand before the command
/// name; a command's flags may stand before or after its positional arguments, and "--" ends
/// them.
struct App {
  std::string name;
  /// How the user invokes the application, e.g. "kubectl vn"; starts usage lines.
  std::string help_name;
  std::string version;
  /// One line on what the application is for.
  HelpText usage;
  std::vector<Flag> flags;
  std::vector<Command> commands;
  /// The long name of the shell-completion switch ("autocomplete" for `--autocomplete`); empty
  /// turns completion off. When set, it is also a hidden application switch.
  std::string completion_switch;
  /// Replaces the framework's command help layout when set.
  CommandHelpFormatter command_help_formatter;

  /// Runs the command line `args`, whose first element is the program name, writing to `out`
  /// and `err`. Returns the exit status: 0 when the command (or the help or version output)
  /// ran; 1 for a usage error ("Incorrect Usage: ..." and the help on `out`) or a failure the
  /// action returned; 3 for an unknown command name ("No help topic for '<name>'" on `err`); any
  /// status an action returns through ExitWith.
  int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) const;

  /// The command (or built-in `help`) with this name or alias, or null.
  const Command* FindCommand(std::string_view name) const;
  /// The application's flags with the framework's switches appended.
  std::vector<Flag> AllFlags() const;
  /// A command's help, laid out and aligned.
  std::string CommandHelpText(const Command& command) const;
  /// The application help: name, usage, version, every visible command with its description
  /// (wrapped to 80 columns) and the application flags.
  std::string AppHelpText() const;
};

}  // namespace vn::cli
