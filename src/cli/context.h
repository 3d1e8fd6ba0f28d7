#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command.h"
#include "cli/failure.h"
#include "cli/flag_set.h"

namespace vn::cli {

struct App;

/// The parsed command line handed to an action or a completion hook: the command's flags and
/// positional arguments, the application-level flags and arguments, and the output streams.
class Context {
 public:
  Context(const App& app, const Command* command, FlagSet* app_flags, FlagSet flags,
          std::vector<std::string> positional, std::vector<std::string> app_args,
          std::vector<std::string> raw_args, std::ostream& out, std::ostream& err, bool completing);

  const App& app() const { return app_; }
  /// The command being run; null while the application itself runs (no command given).
  const Command* command() const { return command_; }
  /// The command's name as defined (not the alias typed), or empty.
  std::string command_name() const;

  /// Positional arguments of the command, flags and "--" taken out.
  const std::vector<std::string>& Args() const { return positional_; }
  size_t NArg() const { return positional_.size(); }
  /// The positional argument at `index`, or empty.
  std::string Arg(size_t index) const;

  /// Whether the command's flag with this (long or short) name was given.
  bool IsSet(std::string_view name) const { return flags_.IsSet(name); }
  std::string String(std::string_view name) const { return flags_.Text(name); }
  bool Bool(std::string_view name) const { return flags_.Switch(name); }
  long long Int(std::string_view name) const { return flags_.Int(name); }
  std::vector<std::string> StringSlice(std::string_view name) const {
    return flags_.TextList(name);
  }
  /// Sets a command flag as if typed; the error text tells an unknown flag or a bad value.
  std::expected<void, std::string> Set(std::string_view name, std::string_view value) {
    return flags_.Set(name, value);
  }

  /// The same for the application-level flags (those before the command name).
  bool GlobalIsSet(std::string_view name) const;
  bool GlobalBool(std::string_view name) const;
  std::string GlobalString(std::string_view name) const;
  std::expected<void, std::string> GlobalSet(std::string_view name, std::string_view value);

  /// The command name as typed and every argument after it, unparsed, without the completion
  /// switch.
  const std::vector<std::string>& AppArgs() const { return app_args_; }
  /// Every argument after the program name, unparsed, without the completion switch.
  const std::vector<std::string>& RawArgs() const { return raw_args_; }
  /// Whether the command line ended with the completion switch.
  bool completing() const { return completing_; }

  std::ostream& out() const { return out_; }
  std::ostream& err() const { return err_; }

  /// Prints the help of the running command.
  RunResult ShowCommandHelp() const;
  /// Prints the help of the application's command `name`; an unknown name fails with status 3
  /// and "No help topic for '<name>'".
  RunResult ShowCommandHelp(std::string_view name) const;
  /// Prints the application help.
  RunResult ShowAppHelp() const;

 private:
  const App& app_;
  const Command* command_;
  FlagSet* app_flags_;
  FlagSet flags_;
  std::vector<std::string> positional_;
  std::vector<std::string> app_args_;
  std::vector<std::string> raw_args_;
  std::ostream& out_;
  std::ostream& err_;
  bool completing_;
};

}  // namespace vn::cli
