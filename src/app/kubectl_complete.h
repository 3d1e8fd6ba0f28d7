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
/// the word to complete (empty right after a space). Offers command names, flag names, the
/// fixed values of a flag, and the names of the service a flag or the command's first argument
/// takes (as the command table declares: topics, groups, schemas and versions, Kafka users,
/// destinations, replicators, brokers), read page by page with the stored configuration. It
/// never prompts, prints no failure, changes nothing (an expired login is not refreshed) and
/// gives up on the service after two seconds. Prints the candidates that begin with the word,
/// once each, one per line, then ":4" (no file completion). Returns the exit status.
int KubectlComplete(VarnisPlugin& plugin, config::PluginContext& context,
                    const std::vector<std::string>& words);

}  // namespace vn::app
