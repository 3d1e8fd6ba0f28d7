#pragma once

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

/// What every command receives: the parsed command line, the terminal, the host context and
/// the host name, and the clients its row in the command table asks the dispatcher to prepare.
struct CommandEnv {
  cli::Context& cli;
  ui::UI& ui;
  config::PluginContext& context;
  std::string cli_name;
  /// The admin API client; set for the rows that need it.
  api::APIClient* api_client = nullptr;
  /// The Kubernetes client of a row that needs it, or null when none could be made.
  kube::Client* kube = nullptr;

  /// The admin API client of a row that needs it.
  api::APIClient& api() const { return *api_client; }
};

/// Runs one command once what its row needs is prepared.
using CommandFunction = void (*)(CommandEnv&);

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
