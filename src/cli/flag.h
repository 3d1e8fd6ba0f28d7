#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/help_text.h"

namespace vn::cli {

/// What a flag takes: one text (last occurrence wins), nothing (a switch), one decimal integer,
/// or a text that may be repeated (each occurrence appends).
enum class FlagKind { kText, kSwitch, kInt, kTextList };

/// One flag definition. `name` is "long" or "long, s": the long name and an optional
/// one-letter name; the user may write either with one or two leading dashes.
struct Flag {
  std::string name;
  HelpText usage;
  FlagKind kind = FlagKind::kText;
  std::string default_text;
  long long default_int = 0;
  std::vector<std::string> default_list;
  bool hidden = false;

  /// A text flag; `default_value` shows in help and is what an unset flag reads as.
  static Flag Text(std::string name, std::string usage, std::string default_value = {});
  /// A switch: present means true; `--name=false` turns it off.
  static Flag Switch(std::string name, std::string usage);
  /// An integer flag (default 0).
  static Flag Int(std::string name, std::string usage, long long default_value = 0);
  /// A repeatable text flag.
  static Flag TextList(std::string name, std::string usage);

  /// The same flag, hidden from help.
  Flag Hidden() &&;
  /// The parts of `name`, trimmed: the long name first, then the short one if any.
  std::vector<std::string> Names() const;
  /// The first part of `name`: the key under which values are kept.
  std::string LongName() const;
  /// Whether `candidate` is one of the flag's names.
  bool HasName(std::string_view candidate) const;
  bool TakesValue() const { return kind != FlagKind::kSwitch; }
};

/// The flag's one-line help form: its names with "-" or "--" and the placeholder, a tab, the
/// usage and its default, for example "--namespace value, -n value\tThe namespace."
std::string FlagHelpLine(const Flag& flag);

/// A text in double quotes with quotes, backslashes and control characters escaped.
std::string Quote(std::string_view text);

/// The dashes a flag name is written with: "-" for one character, "--" otherwise.
std::string DashedName(std::string_view name);

}  // namespace vn::cli
