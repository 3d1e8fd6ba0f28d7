#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vn::cli {

/// What a command's help shows; the layout is up to a CommandHelpFormatter.
struct CommandHelp {
  std::string name;
  std::vector<std::string> aliases;
  std::string description;
  std::string usage;
  /// The application's help name followed by the command name, e.g. "kubectl vn topic".
  std::string full_name;
  /// The one-line forms (FlagHelpLine) of the flags that are not hidden, help switch included.
  std::vector<std::string> visible_flags;
};

/// Lays out a command's help. Cells separated by tabs are lined up afterwards (AlignColumns).
using CommandHelpFormatter = std::function<std::string(const CommandHelp&)>;

/// The framework's own command help layout (NAME, USAGE, OPTIONS).
std::string DefaultCommandHelp(const CommandHelp& help);

/// Breaks `text` at spaces into lines of at most `width` code points; a word longer than the
/// width stands alone on its line. Line breaks in `text` are kept.
std::vector<std::string> WrapWords(std::string_view text, int width);

}  // namespace vn::cli
