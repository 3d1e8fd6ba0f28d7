#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "api/api_client.h"
#include "cli/app.h"
#include "config/plugin_context.h"
#include "core/env.h"

namespace vn::fakes {

/// What an in-process run printed and how it ended.
struct CommandRun {
  int exit_status = 0;
  std::string out;
  std::string err;
};

/// Runs commands in-process as an initialised plug-in would once the common action has prepared
/// them: the command table's rows and functions, a plug-in home in `home` (stored admin API and
/// registry addresses, SCRAM credentials), and the admin API client it is given (to the rows
/// that need one; init makes its own, and no row gets a Kubernetes client). The common
/// action itself (configuration checks, client construction) is not run: tests of those start
/// the binary.
class CommandRunner {
 public:
  explicit CommandRunner(std::string home);

  /// Runs `args` (without the program name, e.g. {"topics", "--json"}) with `stdin_text` as
  /// standard input, talking to `api`. Standard output and error are kept apart.
  CommandRun Run(const std::vector<std::string>& args, api::APIClient& api,
                 std::string_view stdin_text = "");

  /// The plug-in's stored configuration, to set what a test needs ("auth-type", ...).
  config::PluginConfig& Store() { return context_->PluginConfig(); }

 private:
  MapEnvironment env_;
  std::unique_ptr<config::PluginContext> context_;
  cli::App app_;
};

}  // namespace vn::fakes
