#pragma once

#include <functional>
#include <optional>
#include <string>

#include "api/api_client.h"
#include "cli/context.h"
#include "config/config.h"
#include "config/plugin_context.h"
#include "core/result.h"
#include "ui/ui.h"

namespace vn::kube {
class Client;
}

namespace vn::commands {

/// What every command receives: the parsed command line, the terminal, the admin API client,
/// the host context, the Kubernetes client (null when none could be made) and the host name.
struct CommandEnv {
  cli::Context& cli;
  ui::UI& ui;
  api::APIClient& api;
  config::PluginContext& context;
  kube::Client* kube = nullptr;
  std::string cli_name;
};

/// One command's operation.
using Operation = std::function<void(CommandEnv&)>;

/// This invocation's Config (flags over stored values). On failure prints CONFIG_PROBLEM through
/// Failed and returns nothing.
std::optional<config::Config> LoadConfig(CommandEnv& env);

/// Prints API_REQUEST_FAILURE with the error's text through Failed.
void ReportApiFailure(ui::UI& ui, const Error& error);

/// Prints INCORRECT_USAGE through Failed and shows the running command's help.
void ReportIncorrectUsage(CommandEnv& env);

/// Prints the answer text of a JSON-mode call as it came (no "OK" follows).
void PrintJson(ui::UI& ui, const std::string& json);

}  // namespace vn::commands
