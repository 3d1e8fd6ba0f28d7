#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "cli/flag.h"

namespace vn::cli {

class Context;

/// Prints, one per line, every name of `flags` that begins with `typed` (leading dashes
/// removed) without being equal to it, skipping hidden switches and flags already present in
/// `args`; each name is written with "-" for one character and "--" otherwise.
void PrintFlagSuggestions(const std::vector<Flag>& flags, const std::string& typed,
                          const std::vector<std::string>& args, std::ostream& out);

/// The framework's completion for a command without a hook: when the last argument begins with
/// "-", the matching application flags and then command flags; otherwise nothing.
void CompleteCommandFlags(const Context& context);

/// The framework's completion when no command is named: the matching application flags after a
/// dash, otherwise every visible command name and alias.
void CompleteApp(const Context& context);

}  // namespace vn::cli
