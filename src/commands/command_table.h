#pragma once

#include <string_view>
#include <vector>

#include "cli/command.h"

namespace vn::commands {

/// The plug-in's command namespace, also every command's category.
inline constexpr std::string_view kNamespace = "vn";

/// The 47 command definitions, in help order, with their texts translated for `host_name`
/// (filling `{{.CLI}}`) and no action attached. Only the host "kubectl" (exactly) has commands;
/// under any other host the list is empty.
std::vector<cli::Command> GetCLICommands(std::string_view host_name);

}  // namespace vn::commands
