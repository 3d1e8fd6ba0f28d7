#include "fakes/command_runner.h"

#include <sstream>

#include "commands/autocomplete.h"
#include "commands/command_table.h"
#include "commands/common/command_env.h"
#include "fakes/recording_transport.h"
#include "ui/ui.h"

namespace vn::fakes {

namespace {

// What the command of one run talks to; the app reads it while it runs.
struct RunTargets {
  ui::UI* ui = nullptr;
  api::APIClient* api = nullptr;
  config::PluginContext* context = nullptr;
};
thread_local RunTargets current;

}  // namespace

CommandRunner::CommandRunner(std::string home)
    : env_({{"HOME", home}, {"NIMBRA_CONFIG_HOME", home + "/.orbctl"}}),
      context_(std::make_unique<config::PluginContext>("varnis", env_)) {
  (void)context_->Load();
  config::PluginConfig& store = context_->PluginConfig();
  (void)store.Set("endpoints", {{"api-url", kFakeAdminUrl}, {"schema-reg-url", kFakeRegistryUrl}});
  (void)store.Set("auth-type", "scram-sha-512");
  (void)store.Set("authentication", "dXNlcjpwYXNz");

  // The application is built once: building all commands for every run costs more than
  // running them, and App::Run keeps no state between runs.
  app_.name = "kubectl varnis";
  app_.help_name = "kubectl vn";
  app_.completion_switch = std::string(commands::kAutocompleteSwitch);
  app_.commands = commands::GetCLICommands("kubectl");
  for (std::size_t row = 0; row < app_.commands.size(); ++row) {
    app_.commands[row].action = [row](cli::Context& cli) -> cli::RunResult {
      // A row that needs no admin API client (init) makes its own from the addresses it is
      // given; none has a Kubernetes client here.
      api::APIClient* api = Includes(commands::DispatchOf(row).needs, commands::Needs::kApiClient)
                                ? current.api
                                : nullptr;
      commands::CommandEnv env{cli, *current.ui, *current.context, "kubectl", api};
      commands::ReportFailure(env, commands::RunCommand(row, env));
      return {};
    };
  }
}

CommandRun CommandRunner::Run(const std::vector<std::string>& args, api::APIClient& api,
                              std::string_view stdin_text) {
  std::istringstream in{std::string(stdin_text)};
  std::ostringstream out, err;
  ui::UI ui(in, out, err);
  current = {&ui, &api, context_.get()};
  std::vector<std::string> line = {"varnis"};
  line.insert(line.end(), args.begin(), args.end());
  CommandRun run;
  run.exit_status = app_.Run(line, out, err);
  current = {};
  run.out = out.str();
  run.err = err.str();
  return run;
}

}  // namespace vn::fakes
