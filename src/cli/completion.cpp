/*
 * Produces shell-completion candidates, one per line, from the raw arguments rather than from
 * parsed flags. Both entry points hand dash-led words to the same flag printer, which drops flags
 * already in use and matches the rest by prefix. Application flags come before command flags, and
 * command names appear only when no flag is being typed.
 */
#include "cli/completion.h"

#include <ostream>

#include "cli/app.h"
#include "cli/context.h"

namespace vn::cli {

namespace {

// A one-letter name counts only in its usual one-dash form, so that a half-typed "--n" does not
// hide the flag "name, n" from its own completion.
bool OnCommandLine(const Flag& flag, const std::vector<std::string>& args) {
  // For the name "name" this accepts "--name", "-name" and either form followed by "=value".
  for (const std::string& name : flag.Names()) {
    std::vector<std::string> forms = {DashedName(name)};
    if (name.size() > 1) forms.push_back("-" + name);
    for (const std::string& form : forms) {
      for (const std::string& arg : args) {
        if (arg == form || arg.starts_with(form + "=")) return true;
      }
    }
  }
  return false;
}

std::string WithoutDashes(const std::string& arg) {
  std::string_view rest = arg;
  // At most two dashes go, so "--na" gives "na" while "---na" keeps one dash. A bare "-" gives an
  // empty prefix, which every name matches.
  for (int i = 0; i < 2 && rest.starts_with('-'); ++i) rest.remove_prefix(1);
  return std::string(rest);
}

}  // namespace

void PrintFlagSuggestions(const std::vector<Flag>& flags, const std::string& typed,
                          const std::vector<std::string>& args, std::ostream& out) {
  std::string current = WithoutDashes(typed);
  for (const Flag& flag : flags) {
    if (flag.hidden && flag.kind == FlagKind::kSwitch) continue;
    // The word being typed is itself in `args`, so a fully typed name suppresses its whole flag,
    // short form included.
    if (OnCommandLine(flag, args)) continue;
    for (const std::string& name : flag.Names()) {
      if (name.starts_with(current) && name != current) out << DashedName(name) << '\n';
    }
  }
}

void CompleteCommandFlags(const Context& context) {
  const std::vector<std::string>& args = context.RawArgs();
  if (args.empty() || !args.back().starts_with('-')) return;
  PrintFlagSuggestions(context.app().AllFlags(), args.back(), args, context.out());
  if (context.command() != nullptr) {
    PrintFlagSuggestions(context.command()->flags, args.back(), args, context.out());
  }
}

void CompleteApp(const Context& context) {
  const std::vector<std::string>& args = context.RawArgs();
  if (!args.empty() && args.back().starts_with('-')) {
    PrintFlagSuggestions(context.app().AllFlags(), args.back(), args, context.out());
    return;
  }
  for (const Command& command : context.app().commands) {
    if (command.hidden) continue;
    for (const std::string& name : command.Names()) context.out() << name << '\n';
  }
  // The built-in help command is looked up separately because the loop above covers only the
  // commands the application defines.
  if (const Command* help = context.app().FindCommand("help")) {
    for (const std::string& name : help->Names()) context.out() << name << '\n';
  }
}

}  // namespace vn::cli
