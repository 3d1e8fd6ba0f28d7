#include "app/app_definition.h"

#include <iostream>

#include "api/api_client.h"
#include "auth/device_oidc.h"
#include "cli/context.h"
#include "commands/autocomplete.h"
#include "commands/command_table.h"
#include "commands/common/command_env.h"
#include "commands/context_flag_values.h"
#include "commands/help_template.h"
#include "config/cli_name.h"
#include "config/config_storage.h"
#include "core/version.h"
#include "i18n/i18n.h"
#include "kube/client.h"
#include "kube/client_config.h"

namespace vn::app {

namespace {

constexpr std::string_view kScram = "scram-sha-512";
constexpr std::string_view kDeviceOidc = "device-oidc";

bool KnownAuthType(std::string_view auth_type) {
  return auth_type == kScram || auth_type == kDeviceOidc;
}

// The Kubernetes client from the user's kubeconfig.
Result<std::unique_ptr<kube::Client>> MakeKubeClient(config::PluginContext& context) {
  auto settings = kube::LoadClientConfig();
  if (!settings) return Fail(settings.error());
  kube::KubeClientOptions options;
  options.timeout_seconds = static_cast<long>(context.HTTPTimeout());
  return std::make_unique<kube::Client>(std::move(*settings), std::move(options));
}

// The admin API client of an initialised plug-in, or the failure that stops the command.
// `config` receives this invocation's configuration, `auth_type` the stored authentication type.
Result<std::unique_ptr<api::APIClient>> PrepareApiClient(
    cli::Context& cli, config::PluginContext& context, VarnisPlugin& plugin,
    const std::string& cli_name, std::optional<config::Config>& config, std::string& auth_type) {
  ui::UI& ui = *plugin.UI;
  commands::ContextFlagValues flags(cli);
  auto read = config::ReadPluginConfig(flags, context.PluginConfig(), true);
  if (!read) return Fail(T("CONFIG_PROBLEM", {{"Error", read.error().message}}));
  config = std::move(*read);
  if (plugin.API.empty()) {
    if (config->Endpoints.AdminAPIEndpoint.empty()) return Fail(T("NO_INIT", {{"CLI", cli_name}}));
    plugin.API = config->Endpoints.AdminAPIEndpoint;
  }
  std::string schema_registry = config->Endpoints.SchemaRegEndpoint.empty()
                                    ? plugin.API
                                    : config->Endpoints.SchemaRegEndpoint;
  auth_type = context.PluginConfig().GetString("auth-type").value_or("");
  if (auth_type.empty()) {
    return Fail(
        "Varnis plugin is not initialized with authentication type. Run 'kubectl vn init' to "
        "initialize configuration settings.");
  }
  if (auth_type == kDeviceOidc) {
    auto client = auth::DeviceOidcApiClient(ui, context.HTTPTimeout(), *config, plugin.API, "",
                                            schema_registry, context);
    // The login code has printed its failure, with a hint after some of them.
    if (!client) return commands::ReportedFailure();
    return std::move(*client);
  }
  return api::NewAPIClientFromConfig(plugin.API, "", schema_registry, context);
}

// The action every command shares: prepares what the command's row needs, then runs the row.
cli::RunResult CommonAction(cli::Context& cli, config::PluginContext& context, VarnisPlugin& plugin,
                            std::size_t row) {
  ui::UI& ui = *plugin.UI;
  std::string cli_name = config::GetCLIName();
  commands::CommandEnv env{cli, ui, context, cli_name};
  if (cli.app().name.empty() || cli.command_name().empty()) {
    commands::ReportFailure(
        env, Fail(T("COMMAND_NOT_REGISTERED", {{"Command", cli.Arg(0)}, {"App", cli.app().name}})));
    return cli::ExitWith(1);
  }
  const commands::CommandDispatch dispatch = commands::DispatchOf(row);

  // The authentication type that decides whether a run may go on without a Kubernetes client:
  // the stored one once the configuration is read, else the one given (init's flag).
  std::string auth_type = cli.String("auth-type");
  std::unique_ptr<api::APIClient> api;
  std::optional<config::Config> config;
  if (Includes(dispatch.needs, commands::Needs::kApiClient)) {
    auto prepared = PrepareApiClient(cli, context, plugin, cli_name, config, auth_type);
    if (!prepared) {
      commands::ReportFailure(env, Fail(prepared.error()));
      return {};
    }
    api = std::move(*prepared);
    env.api_client = api.get();
    env.config = &*config;
  }

  // A stored authentication type that init never writes also asks for a usable kubeconfig, as
  // it always has, from every command.
  bool kube_needed = Includes(dispatch.needs, commands::Needs::kKubeClient);
  std::unique_ptr<kube::Client> kube;
  if (kube_needed || (api && !KnownAuthType(auth_type))) {
    auto made = MakeKubeClient(context);
    if (!made && !auth_type.empty() && !KnownAuthType(auth_type)) {
      commands::ReportFailure(env, Fail(T("INIT_KUBECTL_FAILURE",
                                          {{"Error", made.error().message}, {"CLI", cli_name}})));
      return {};
    }
    if (made && kube_needed) kube = std::move(*made);
  }
  env.kube = kube.get();

  commands::ReportFailure(env, commands::RunCommand(row, env));
  return {};
}

}  // namespace

cli::App GetPluginAppDefinition(config::PluginContext& context, VarnisPlugin& plugin) {
  const std::vector<std::string> args = config::ProcessArguments();
  if (!args.empty() && config::PathBase(args[0]) == "kubectl-vn")
    (void)context.SetCloudName("kubectl");
  std::string host = config::GetCLIName();
  cli::App app;
  app.name = host + " varnis";
  app.help_name = host + " vn";
  app.version = VersionText();
  app.usage = cli::HelpText::Deferred([] { return T("PLUGIN_DESCRIPTION"); });
  app.completion_switch = std::string(commands::kAutocompleteSwitch);
  app.command_help_formatter = commands::CommandHelpTemplate();
  app.commands = commands::GetCLICommands(host);
  for (std::size_t row = 0; row < app.commands.size(); ++row) {
    app.commands[row].action = [&context, &plugin, row](cli::Context& cli) {
      return CommonAction(cli, context, plugin, row);
    };
  }
  std::erase_if(app.commands, [](const cli::Command& command) { return command.hidden; });
  return app;
}

}  // namespace vn::app
