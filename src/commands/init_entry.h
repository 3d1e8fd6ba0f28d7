#pragma once

#include <string>

#include "cli/context.h"
#include "config/plugin_context.h"
#include "ui/ui.h"

namespace vn::kube {
class Client;
}

namespace vn::commands {

/// What `init` receives: it runs before any configuration exists, so it has no admin API client.
struct InitEnv {
  cli::Context& cli;
  ui::UI& ui;
  config::PluginContext& context;
  /// The Kubernetes client, or null when none could be made.
  kube::Client* kube = nullptr;
  std::string cli_name;
};

/// Runs `init`: finds the instance, authenticates and stores its endpoints and credentials.
void InitCmd(InitEnv& env);

}  // namespace vn::commands
