/*
 * Builds the plug-in's command-line application and gives its visible commands one shared action.
 * That action first settles the command name and hands init over before any stored configuration
 * is read. For other commands it reads the configuration, fixes the API address and sign-in type,
 * builds the API client and, where possible, the Kubernetes client, and then calls the operation
 * bound to the name. A step that fails ends the action early. The action dereferences plugin.UI,
 * so that must be set before the application runs.
 */
#include "app/app_definition.h"

#include <iostream>

#include "api/api_client.h"
#include "auth/device_oidc.h"
#include "cli/context.h"
#include "commands/autocomplete.h"
#include "commands/bindings.h"
#include "commands/command_table.h"
#include "commands/context_flag_values.h"
#include "commands/help_template.h"
#include "commands/init_entry.h"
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

void ReportKubeFailure(ui::UI& ui, const Error& error, const std::string& cli_name) {
  ui.Failed(T("INIT_KUBECTL_FAILURE", {{"Error", error.message}, {"CLI", cli_name}}));
}

// The action every command shares.
cli::RunResult CommonAction(cli::Context& cli, config::PluginContext& context,
                            VarnisPlugin& plugin) {
  ui::UI& ui = *plugin.UI;
  std::string cli_name = config::GetCLIName();
  std::string command = cli.command_name();
  // With no command name to show, the message falls back to the first argument.
  if (cli.app().name.empty() || command.empty()) {
    ui.Failed(T("COMMAND_NOT_REGISTERED", {{"Command", cli.Arg(0)}, {"App", cli.app().name}}));
    return cli::ExitWith(1);
  }

  if (command == "init") {
    std::string auth_type = cli.String("auth-type");
    auto kube = MakeKubeClient(context);
    if (!kube) {
      // A missing Kubernetes client stops init only when the flag names a type other than the two
      // known ones. With the flag empty or known, init goes on with a null client pointer.
      if (!auth_type.empty() && !KnownAuthType(auth_type)) {
        ReportKubeFailure(ui, kube.error(), cli_name);
        return {};
      }
    }
    // The pointer is borrowed from the local `kube`, which owns the client until this block
    // returns.
    commands::InitEnv env{cli, ui, context, kube ? kube->get() : nullptr, cli_name};
    commands::InitCmd(env);
    return {};
  }

  commands::ContextFlagValues flags(cli);
  auto config = config::ReadPluginConfig(flags, context.PluginConfig(), true);
  if (!config) {
    ui.Failed(T("CONFIG_PROBLEM", {{"Error", config.error().message}}));
    return {};
  }
  // An address already held by the plugin wins over the configured one. The configured one is
  // stored there, so a second run on the same object keeps it.
  if (plugin.API.empty()) {
    if (config->Endpoints.AdminAPIEndpoint.empty()) {
      ui.Failed(T("NO_INIT", {{"CLI", cli_name}}));
      return {};
    }
    plugin.API = config->Endpoints.AdminAPIEndpoint;
  }
  std::string schema_registry = config->Endpoints.SchemaRegEndpoint.empty()
                                    ? plugin.API
                                    : config->Endpoints.SchemaRegEndpoint;
  // A missing setting and an empty one are treated alike.
  std::string auth_type = context.PluginConfig().GetString("auth-type").value_or("");
  if (auth_type.empty()) {
    ui.Failed(
        "Varnis plugin is not initialized with authentication type. Run 'kubectl vn init' to "
        "initialize configuration settings.");
    return {};
  }

  std::unique_ptr<api::APIClient> api;
  if (auth_type == kDeviceOidc) {
    auto client = auth::DeviceOidcApiClient(ui, context.HTTPTimeout(), *config, plugin.API, "",
                                            schema_registry, context);
    if (!client) return {};  // the login code has printed the failure
    api = std::move(*client);
  } else {
    api = api::NewAPIClientFromConfig(plugin.API, "", schema_registry, context);
  }

  auto kube = MakeKubeClient(context);
  // For a known type the failure is tolerated: with scram-sha-512 and no usable kubeconfig the
  // operation still runs, but its environment carries a null Kubernetes pointer.
  if (!kube && !KnownAuthType(auth_type)) {
    ReportKubeFailure(ui, kube.error(), cli_name);
    return {};
  }

  const auto& bindings = commands::GetCommandActionBindings();
  auto operation = bindings.find(command);
  if (operation == bindings.end()) {
    ui.Failed(T("COMMAND_NOT_REGISTERED", {{"Command", command}, {"App", cli.app().name}}));
    return cli::ExitWith(1);
  }
  commands::CommandEnv env{cli, ui, *api, context, kube ? kube->get() : nullptr, cli_name};
  operation->second(env);
  return {};
}

}  // namespace

// The returned application holds references to `context` and `plugin` through its command actions,
// so both must outlive it.
cli::App GetPluginAppDefinition(config::PluginContext& context, VarnisPlugin& plugin) {
  const std::vector<std::string> args = config::ProcessArguments();
  // This looks at the name the process was started under, not at the arguments passed to Run. The
  // emptiness test guards args[0] when no arguments were recorded.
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
  // Removed before the loop, hidden commands get no action and cannot be found in the application
  // by name.
  std::erase_if(app.commands, [](const cli::Command& command) { return command.hidden; });
  for (cli::Command& command : app.commands) {
    command.action = [&context, &plugin](cli::Context& cli) {
      return CommonAction(cli, context, plugin);
    };
  }
  return app;
}

}  // namespace vn::app
