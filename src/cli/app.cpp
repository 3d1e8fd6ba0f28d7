/*
 * Runs a command line program from its table of commands and flags. App::Run hands the arguments
 * to Execute, which parses the global flags, deals with help, version and completion, and passes
 * the rest to RunCommand; that parses the command's own flags and calls its action. Failures
 * travel back as values to Run, where Report prints them and yields the exit status. The help
 * texts are built from the same tables that drive the parsing.
 */
#include "cli/app.h"

#include <algorithm>
#include <ostream>
#include <utility>

#include "cli/code_points.h"
#include "cli/column_aligner.h"
#include "cli/completion.h"
#include "cli/context.h"
#include "cli/flag_set.h"
#include "core/strings.h"

namespace vn::cli {

namespace {

constexpr int kHelpColumns = 80;

// Built once on first use and kept for the life of the program, so FindCommand and AppHelpText can
// hand out or keep its address.
const Command& BuiltInHelp() {
  static const Command help = [] {
    Command command;
    command.name = "help";
    command.aliases = {"h"};
    command.description = "Shows a list of commands or help for one command";
    command.args_usage = "[command]";
    command.action = [](Context& context) -> RunResult {
      if (context.NArg() > 0) return context.ShowCommandHelp(context.Arg(0));
      return context.ShowAppHelp();
    };
    return command;
  }();
  return help;
}

// An empty name switches completion off. Without that test a plain "--" or "-" as the last
// argument would count as the switch.
bool IsCompletionSwitch(const std::string& arg, const std::string& name) {
  return !name.empty() && (arg == "--" + name || arg == "-" + name);
}

// Everything that ends a run is written here and nowhere else.
int Report(const App& app, const Failure& failure, std::ostream& out, std::ostream& err) {
  // Usage errors go to `out` together with the help of the command, or of the app when no command
  // is named. Other messages go to `err`, and an empty one prints nothing, so that only the status
  // tells of the failure.
  if (failure.usage) {
    out << "Incorrect Usage: " << failure.message << "\n\n";
    const Command* command = failure.command.empty() ? nullptr : app.FindCommand(failure.command);
    out << (command ? app.CommandHelpText(*command) : app.AppHelpText());
  } else if (!failure.message.empty()) {
    err << failure.message << '\n';
  }
  return failure.exit_status;
}

// `app_args` must not be empty: its first element is the command's name, and the rest are the
// arguments still to be parsed.
RunResult RunCommand(const App& app, const Command& command, FlagSet& app_flags,
                     std::vector<std::string> app_args, std::vector<std::string> raw_args,
                     std::ostream& out, std::ostream& err, bool completing) {
  std::vector<Flag> definitions = command.flags;
  if (command.help_flag) definitions.push_back(HelpFlag());
  FlagSet flags(std::move(definitions));
  std::vector<std::string> command_args(app_args.begin() + 1, app_args.end());
  ParseOutcome parsed = ParseArgs(flags, command_args, ParseMode::kInterspersed);
  // The context takes over the flags and argument lists. Only `parsed.positional` is moved out, so
  // `parsed.error` can still be read below. `app_flags` is passed by address and has to outlive
  // the context.
  Context context(app, &command, &app_flags, std::move(flags), std::move(parsed.positional),
                  std::move(app_args), std::move(raw_args), out, err, completing);

  // Completion runs on half-typed command lines, so parse errors do not stop it.
  if (completing) {
    if (command.completion) return command.completion(context);
    CompleteCommandFlags(context);
    return {};
  }
  // A parse error wins over a help flag on the same line. The flag is asked for only if the
  // command has one, since otherwise "help" was not defined above.
  if (!parsed.error.empty()) return UsageFailure(parsed.error, command.name);
  if (command.help_flag && context.Bool("help")) return context.ShowCommandHelp();
  if (!command.action) return context.ShowCommandHelp();
  return command.action(context);
}

RunResult Execute(const App& app, const std::vector<std::string>& args, std::ostream& out,
                  std::ostream& err) {
  std::vector<std::string> raw_args;
  // The first argument is the program's own name.
  if (!args.empty()) raw_args.assign(args.begin() + 1, args.end());
  // The switch counts only as the last argument; it is removed so that neither parser sees it
  // there.
  bool completing = !raw_args.empty() && IsCompletionSwitch(raw_args.back(), app.completion_switch);
  if (completing) raw_args.pop_back();

  FlagSet app_flags(app.AllFlags());
  // Parsing stops at the command's name, so flags after it are left for RunCommand. With a switch
  // --x, "--x list --y" leaves "list" and "--y" as positionals.
  ParseOutcome parsed = ParseArgs(app_flags, raw_args, ParseMode::kStopAtFirstPositional);
  const Command* command =
      parsed.positional.empty() ? nullptr : app.FindCommand(parsed.positional[0]);

  // Without a known command there are no command flags to offer, so completion works on the app
  // level.
  if (completing && command == nullptr) {
    Context context(app, nullptr, &app_flags, FlagSet(), std::move(parsed.positional), {},
                    std::move(raw_args), out, err, true);
    CompleteApp(context);
    return {};
  }
  // The order decides what wins: a parse error, then help, then version, then a missing or unknown
  // command. Completion skips all of this, so a half-typed line prints neither errors nor help.
  if (!completing) {
    if (!parsed.error.empty()) return UsageFailure(parsed.error, "");
    if (app_flags.Switch("help")) {
      out << app.AppHelpText();
      return {};
    }
    if (app_flags.Switch("version")) {
      out << app.name << " version " << app.version << '\n';
      return {};
    }
    if (parsed.positional.empty()) {
      out << app.AppHelpText();
      return {};
    }
    if (command == nullptr) return ExitWith(3, "No help topic for '" + parsed.positional[0] + "'");
  }
  // `command` is not null here, as both modes have returned already when none was found.
  return RunCommand(app, *command, app_flags, std::move(parsed.positional), std::move(raw_args),
                    out, err, completing);
}

}  // namespace

int App::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) const {
  RunResult result = Execute(*this, args, out, err);
  // Success is status 0; otherwise the status is the one the failure carries.
  int status = result ? 0 : Report(*this, result.error(), out, err);
  out.flush();
  err.flush();
  return status;
}

// The app's own commands are searched first, so one named "help" or "h" replaces the built-in for
// lookups. The pointer refers into `commands` and holds only while that list is unchanged.
const Command* App::FindCommand(std::string_view command_name) const {
  for (const Command& command : commands) {
    if (command.HasName(command_name)) return &command;
  }
  if (BuiltInHelp().HasName(command_name)) return &BuiltInHelp();
  return nullptr;
}

std::vector<Flag> App::AllFlags() const {
  std::vector<Flag> all = flags;
  all.push_back(HelpFlag());
  all.push_back(VersionFlag());
  // The completion switch is registered so that the parser knows it in other places than the last.
  // It is skipped when a flag already has that name, and hidden so that help does not list it.
  if (!completion_switch.empty() && std::none_of(all.begin(), all.end(), [this](const Flag& flag) {
        return flag.HasName(completion_switch);
      })) {
    all.push_back(Flag::Switch(completion_switch, "").Hidden());
  }
  return all;
}

std::string App::CommandHelpText(const Command& command) const {
  CommandHelp help;
  help.name = command.name;
  help.aliases = command.aliases;
  help.description = command.description;
  help.full_name = (help_name.empty() ? name : help_name) + " " + command.name;
  help.usage = command.usage;
  if (help.usage.empty()) {
    // With no usage text of its own, command "list" of app "tool" shows "tool list [command
    // options] [arguments...]".
    help.usage = help.full_name + " [command options] " +
                 (command.args_usage.empty() ? "[arguments...]" : command.args_usage);
  }
  for (const Flag& flag : command.flags) {
    if (!flag.hidden) help.visible_flags.push_back(FlagHelpLine(flag));
  }
  // The help flag is not part of `command.flags`; RunCommand adds it only for parsing, so it needs
  // its own line here.
  if (command.help_flag) help.visible_flags.push_back(FlagHelpLine(HelpFlag()));
  return AlignColumns(command_help_formatter ? command_help_formatter(help)
                                             : DefaultCommandHelp(help));
}

std::string App::AppHelpText() const {
  std::string text;
  text.reserve(8192);  // a list of some fifty commands, built without a run of growing copies
  text += "NAME:\n  " + name;
  if (!usage.empty()) text += " - " + usage.str();
  text += "\n\nUSAGE:\n  " + (help_name.empty() ? name : help_name) +
          " command [command options] [arguments...]\n\n";
  if (!version.empty()) text += "VERSION:\n  " + version + "\n\n";

  std::vector<const Command*> listed;
  listed.reserve(commands.size() + 1);
  for (const Command& command : commands) {
    if (!command.hidden) listed.push_back(&command);
  }
  listed.push_back(&BuiltInHelp());
  int names_width = 0;
  for (const Command* command : listed) {
    // Widths are counted in code points, not bytes, so names outside ASCII do not push the
    // descriptions out of line.
    names_width = std::max(names_width, CodePoints(Join(command->Names(), ", ")));
  }
  // Descriptions are wrapped beside the names so the list stays readable in 80 columns.
  const int column = 2 + names_width + 2;
  // Names 20 wide put descriptions at column 24 and leave 56 for them. Names 60 wide would leave
  // 16, which is raised to 20, so such lines may pass 80 columns.
  const int description_width = std::max(20, kHelpColumns - column);
  text += "COMMANDS:\n";
  for (const Command* command : listed) {
    std::string names = Join(command->Names(), ", ");
    std::vector<std::string> lines = WrapWords(command->description.str(), description_width);
    std::string line = "  " + names;
    // A command without a description gets no padding, which would only be trailing spaces.
    if (!lines.empty() && !lines[0].empty()) {
      // Names 5 wide with column 24 get 17 spaces: 2 + 5 + 17 = 24.
      line.append(column - 2 - CodePoints(names), ' ');
      line += lines[0];
    }
    text += line;
    text += '\n';
    // Further lines are indented by the full column, so they start right below the first line of
    // the description.
    for (size_t i = 1; i < lines.size(); ++i) {
      text.append(column, ' ');
      text += lines[i];
      text += '\n';
    }
  }

  text += "\nGLOBAL OPTIONS:\n";
  for (const Flag& flag : AllFlags()) {
    if (!flag.hidden) text += "  " + FlagHelpLine(flag) + "\n";
  }
  return AlignColumns(text);
}

}  // namespace vn::cli
