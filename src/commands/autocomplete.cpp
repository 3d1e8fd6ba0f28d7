/*
 * Turns a normal command run into a completion run: Autocomplete sets the application switch and
 * calls the command's own action, which asks AutocompleteWordAndFlag what to complete.
 */
#include "commands/autocomplete.h"

#include <vector>

#include "core/strings.h"

namespace vn::commands {

namespace {

// An argument made of dashes alone, such as "--", gives an empty name.
std::string WithoutLeadingDashes(const std::string& arg) {
  size_t start = arg.find_first_not_of('-');
  return start == std::string::npos ? std::string() : arg.substr(start);
}

}  // namespace

cli::RunResult Autocomplete(cli::Context& context) {
  const std::vector<std::string>& args = context.AppArgs();
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--help" || args[i] == "-h") return {};
  }
  // An application without the switch cannot complete; its actions then simply see no request.
  (void)context.GlobalSet(kAutocompleteSwitch, "true");
  const cli::Command* command = context.command();
  if (command == nullptr || !command->action) return {};
  return command->action(context);
}

AutocompleteRequest AutocompleteWordAndFlag(const cli::Context& context) {
  if (!context.GlobalBool(kAutocompleteSwitch)) return {};
  const std::vector<std::string>& args = context.AppArgs();
  if (args.empty()) return {true, "", ""};
  const std::string& last = args.back();
  // A flag as the last argument is itself the flag to complete for: "--name" gives flag "name" and
  // an empty word.
  if (last.starts_with('-')) return {true, "", WithoutLeadingDashes(last)};
  // Starts at the argument before the last and walks back, so "topic --name ab" gives word "ab"
  // and flag "name".
  for (size_t i = args.size() - 1; i-- > 0;) {
    if (args[i].starts_with('-')) return {true, last, WithoutLeadingDashes(args[i])};
  }
  return {true, last, ""};
}

bool FlagMatches(std::string_view name, const cli::Flag& flag) {
  for (const std::string& part : Split(flag.name, ",")) {
    // Splitting "name, n" leaves " n", hence the trim.
    if (TrimSpace(part) == name) return true;
  }
  return false;
}

}  // namespace vn::commands
