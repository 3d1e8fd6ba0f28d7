#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/plugin.h"
#include "config/plugin_context.h"

namespace vn::app {

/// The program kubectl (1.26 and later) runs to complete the words of `kubectl vn ...`: a link to
/// this binary under that name.
inline constexpr std::string_view kKubectlCompleteName = "kubectl_complete-vn";

/// Whether the program was started under the completion program's name (any letter case and
/// extension), from its path.
bool IsKubectlComplete(std::string_view program_path);

/// kubectl's completion protocol: `words` are the words typed after "vn", the last one being
/// the word to complete (empty right after a space). Runs the same completion as
/// `--autocomplete` (command names, flag names, and what the command's own completion offers)
/// and prints the candidates that begin with the word, one per line, then ":4" (no file
/// completion). Returns the exit status.
int KubectlComplete(VarnisPlugin& plugin, config::PluginContext& context,
                    const std::vector<std::string>& words);

}  // namespace vn::app
