#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "cli/flag.h"

namespace vn::cli {

/// The values of a list of flag definitions: which were given and what each holds. An unset
/// flag reads as its default.
class FlagSet {
 public:
  FlagSet() = default;
  explicit FlagSet(std::vector<Flag> flags);

  const std::vector<Flag>& flags() const { return flags_; }
  /// The definition that has `name` as one of its names, or null.
  const Flag* Find(std::string_view name) const;

  /// Whether the flag was given (on the command line or through Set).
  bool IsSet(std::string_view name) const;
  std::string Text(std::string_view name) const;
  bool Switch(std::string_view name) const;
  long long Int(std::string_view name) const;
  std::vector<std::string> TextList(std::string_view name) const;

  /// Gives the flag a value as if it had been typed (a switch takes "true"/"false", a list
  /// appends); the error text tells an unknown flag or a value of the wrong kind.
  std::expected<void, std::string> Set(std::string_view name, std::string_view value);

  /// Parsing support: assigns to the flag at `index`; `written` is the name as typed, for errors.
  std::expected<void, std::string> Assign(size_t index, std::string_view value,
                                          std::string_view written);
  /// The index of the flag with `name`, or -1.
  int IndexOf(std::string_view name) const;

 private:
  struct Value {
    bool given = false;
    std::string text;
    bool on = false;
    long long number = 0;
    std::vector<std::string> list;
  };

  std::vector<Flag> flags_;
  std::vector<Value> values_;
};

/// Where flags may stand: anywhere among the positional arguments (a command's arguments), or
/// only before the first of them (the application's arguments, which end at the command name).
enum class ParseMode { kInterspersed, kStopAtFirstPositional };

/// The result of parsing: the positional arguments and, after a failure, the error text
/// ("flag provided but not defined: -x", ...). Parsing stops at the first failure; the
/// arguments not yet read are then left out of `positional`.
struct ParseOutcome {
  std::vector<std::string> positional;
  std::string error;
};

/// Parses `args` into `flags`. A flag is written `-name` or `--name`, with its value as the next
/// argument or after "="; a switch takes no separate value. "--" ends the flags.
ParseOutcome ParseArgs(FlagSet& flags, const std::vector<std::string>& args, ParseMode mode);

}  // namespace vn::cli
