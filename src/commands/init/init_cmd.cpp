#include <string>
#include <vector>

#include "api/api_client.h"
#include "api/status.h"
#include "auth/auth_type.h"
#include "auth/device_login.h"
#include "auth/scram.h"
#include "commands/context_flag_values.h"
#include "commands/init/discovery.h"
#include "commands/init/init_commands.h"
#include "commands/init/instance_status.h"
#include "config/config_storage.h"
#include "config/prompts.h"
#include "core/std_log.h"
#include "core/strings.h"
#include "i18n/i18n.h"
#include "i18n/printf.h"
#include "kube/client.h"
#include "rest/url_parts.h"
#include "rest/url_text.h"

namespace vn::commands {

namespace {

using config::Config;

// One run of init: the command's world, the record it fills and the summary table.
struct InitRun {
  CommandEnv& env;
  Config config;
  ui::Table table;

  ui::UI& ui() { return env.ui; }
  // Saves the record, or fails with why it could not: the run must then stop, as a check made
  // afterwards would use what the file held before and its success would be false.
  Status Store() {
    Status stored = config::StorePluginConfig(env.context.PluginConfig(), config);
    if (!stored) return Fail(stored.error().message);
    return {};
  }
  // Saves the record and prints OK: the last step of every road.
  Status Finish() {
    if (Status stored = Store(); !stored) return stored;
    ui().Ok();
    return {};
  }
  std::unique_ptr<api::APIClient> NewApiClient() {
    const config::Endpoints& e = config.Endpoints;
    return api::NewAPIClientFromConfig(e.AdminAPIEndpoint, e.ClientAuthEndpoint,
                                       e.SchemaRegEndpoint, env.context);
  }
};

// The authentication type: the flag when it names one exactly, else the user's choice.
Result<std::string> ChooseAuthType(CommandEnv& env) {
  std::string given = env.cli.String("auth-type");
  if (given == auth::kScramSha512 || given == auth::kDeviceOidc) return given;
  std::string chosen;
  Status asked =
      env.ui
          .ChoicesPrompt("Select authentication type from below:",
                         {std::string(auth::kScramSha512), std::string(auth::kDeviceOidc)},
                         {.Required = true})
          .Resolve(&chosen);
  if (!asked) return Fail(asked.error().message);
  return chosen;
}

// Asks whether there is a schema registry and, on yes, its address. Only an error of the first
// question stops init: one of the second is shown and init goes on without a registry.
Status PromptForSchemaRegistryEndpoint(CommandEnv& env, Config& config) {
  ui::UI& ui = env.ui;
  ui::PromptOptions yes_no{.Required = true};
  yes_no.ValidateFunc = [](std::string_view answer) -> Status {
    std::string lower = ToLower(answer);
    if (lower == "y" || lower == "n") return {};
    return Fail(T("YES_NO_PROMPT_RESPONSE_ERROR"));
  };
  std::string answer;
  if (Status asked = ui.Prompt("Is there a Schema Registry Endpoint (y/n)?", std::move(yes_no))
                         .Resolve(&answer);
      !asked) {
    return Fail(asked.error().message);
  }
  if (ToLower(answer) != "y") return {};
  if (Status asked = ui.Prompt("Schema Registry URL", {.Required = true})
                         .Resolve(&config.Endpoints.SchemaRegEndpoint);
      !asked) {
    ReportFailure(env, Fail(asked.error().message));
  }
  return {};
}

Status DeviceOidcRoad(InitRun& run) {
  Config& config = run.config;
  if (config.Endpoints.AdminAPIEndpoint.empty()) {
    if (Status asked = run.ui()
                           .Prompt("Admin API Endpoint", {.Required = true})
                           .Resolve(&config.Endpoints.AdminAPIEndpoint);
        !asked) {
      return Fail(asked.error().message);
    }
  }
  auto api = run.NewApiClient();
  auto status = api::GetStatus(*api);
  if (!status) {
    return Fail(
        Sprintf("The below error occured while connecting to Admin API:\n%s", {status.error()}));
  }
  if (config.Endpoints.SchemaRegEndpoint.empty()) {
    run.ui().Print("");
    if (Status asked = PromptForSchemaRegistryEndpoint(run.env, config); !asked) return asked;
  }
  if (Status login =
          auth::GetOidcInfoAndAuthenticate(*api, config, run.env.context.HTTPTimeout(), run.ui());
      !login) {
    return Fail(Sprintf("Authentication failed.\n%s", {login.error()}));
  }
  run.ui().Print("Login successful");
  run.table.Add({T("INIT_VN_ENDPOINT"), rest::RedactedUrl(config.Endpoints.AdminAPIEndpoint)});
  if (!config.Endpoints.SchemaRegEndpoint.empty()) {
    run.table.Add(
        {T("INIT_VN_SR_ENDPOINT"), rest::RedactedUrl(config.Endpoints.SchemaRegEndpoint)});
  }
  run.table.Add({T("INIT_AUTHENTICATION_TYPE"), std::string(auth::kDeviceOidc)});
  run.table.Add({T("INIT_VN_API_STATUS"), status->status});
  run.table.Print();
  return run.Finish();
}

// The table so far, printed before a failure that ends init.
std::unexpected<Error> FailAfterTable(InitRun& run, std::string text) {
  run.table.Print();
  return Fail(std::move(text));
}

// Whether the admin API accepts the stored SCRAM credentials; the table so far is printed
// before a refusal.
Status CheckCredentials(InitRun& run, const api::APIClient& api) {
  if (Status accepted = auth::CheckKafkaUserCredentials(api); !accepted) {
    return FailAfterTable(run, accepted.error().message);
  }
  return {};
}

// SCRAM without discovery: the addresses are typed in.
Status ManualRoad(InitRun& run) {
  Config& config = run.config;
  config = config::GetEndpointValuesIfNotProvided(run.ui(), std::move(config));
  run.table.Add({T("INIT_VN_ENDPOINT"), rest::RedactedUrl(config.Endpoints.AdminAPIEndpoint)});
  auto api = run.NewApiClient();
  auto status = api::GetStatus(*api);
  if (!status) {
    return FailAfterTable(run, T("API_REQUEST_FAILURE", {{"Error", status.error().message}}));
  }
  if (Status accepted = CheckCredentials(run, *api); !accepted) return accepted;
  run.table.Add({T("INIT_VN_API_STATUS"), status->status});
  const std::string& registry = config.Endpoints.SchemaRegEndpoint;
  run.table.Add({T("INIT_VN_SR_ENDPOINT"), registry.empty() ? T("INIT_SCHEMA_REG_NOT_PROVIDED")
                                                            : rest::RedactedUrl(registry)});
  run.table.Add({T("INIT_AUTHENTICATION_TYPE"), "SCRAM-SHA-512"});
  run.table.Print();
  return run.Finish();
}

// Picks the instance: the given name, the only one, or the user's choice.
Result<init::InstanceChoice> SelectInstance(InitRun& run,
                                            const std::vector<init::InstanceChoice>& kept) {
  const std::string& given = run.config.HelmRelease;
  if (!given.empty()) {
    // With one name in two namespaces the later listed one answers, as the name alone cannot
    // tell them apart.
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
      if (it->name == given) return *it;
    }
    return init::InstanceChoice{given, "", nullptr};
  }
  if (kept.size() == 1) return kept.front();
  std::vector<std::string> texts;
  for (const init::InstanceChoice& choice : kept) texts.push_back(choice.Text());
  std::string chosen;
  if (Status asked = run.ui()
                         .ChoicesPrompt(T("INIT_SELECT_HELM_RELEASE"), texts, {.Required = true})
                         .Resolve(&chosen);
      !asked) {
    return FailAfterTable(
        run, T("INIT_SELECT_HELM_RELEASE_FAILURE", {{"Error", asked.error().message}}));
  }
  for (size_t i = 0; i < texts.size(); ++i) {
    if (texts[i] == chosen) return kept[i];
  }
  // A required choice is always one of those listed.
  return FailAfterTable(
      run, T("INIT_SELECT_HELM_RELEASE_FAILURE", {{"Error", "input is out of range"}}));
}

// SCRAM with the instance found through the Kubernetes API.
Status DiscoveryRoad(InitRun& run, kube::Client& kube, const std::vector<std::string>& namespaces) {
  Config& config = run.config;
  auto instances = init::ListInstances(kube, namespaces);
  if (!instances) {
    return FailAfterTable(
        run, T("INIT_ERROR_GETTING_VN_INSTANCES", {{"Error", instances.error().message}}));
  }
  std::vector<init::InstanceChoice> kept = init::InstancesOfUser(kube, *instances, config.Username);
  if (kept.empty()) return ManualRoad(run);
  auto selected = SelectInstance(run, kept);
  if (!selected) return Fail(selected.error());
  config.HelmRelease = selected->name;
  config.Namespace = selected->namespace_name;
  run.table.Add({T("INIT_NAMESPACE"), config.Namespace});
  run.table.Add({T("INIT_HELM_RELEASE"), config.HelmRelease});

  const nlohmann::json& resource = selected->resource;
  nlohmann::json status =
      resource.is_object() ? resource.value("status", nlohmann::json()) : nlohmann::json();
  std::string admin = init::FindEndpointUri(status, "admin", "API");
  if (admin.empty()) {
    return FailAfterTable(run, T("INIT_NO_VN_ENDPOINT", {{"HelmRelease", config.HelmRelease},
                                                         {"Namespace", config.Namespace}}));
  }
  auto found = rest::ParseUrlParts(admin);
  if (!found) return Fail(T("INIT_ADMIN_API_ENDPOINT_ERROR"));
  if (run.env.cli.IsSet("api-url")) {
    auto given = rest::ParseUrlParts(config.Endpoints.AdminAPIEndpoint);
    if (!given) return Fail(T("INIT_ADMIN_API_ENDPOINT_USER_PROVIDED_ERROR"));
    if (!init::DoEndpointsMatch(*given, *found)) {
      return Fail(T("INIT_NO_MATCHING_ADMIN_API_ENDPOINT"));
    }
  }
  config.Endpoints.AdminAPIEndpoint = admin;
  run.table.Add({T("INIT_VN_ENDPOINT"), rest::RedactedUrl(admin)});

  auto api = run.NewApiClient();
  auto api_status = api::GetStatus(*api);
  if (!api_status) {
    return FailAfterTable(run, T("API_REQUEST_FAILURE", {{"Error", api_status.error().message}}));
  }
  if (Status accepted = CheckCredentials(run, *api); !accepted) return accepted;

  run.table.Add({T("INIT_VN_API_STATUS"), api_status->status});
  if (std::string ui_address = init::FindEndpointUri(status, "ui", "UI"); !ui_address.empty()) {
    run.table.Add({T("INIT_VN_UI_ENDPOINT"), rest::RedactedUrl(ui_address)});
  }
  std::string registry = init::FindEndpointUri(status, "apicurioregistry", "API");
  config.Endpoints.SchemaRegEndpoint = registry.empty() ? admin : registry;
  run.table.Add(
      {T("INIT_VN_APICURIO_REG_ENDPOINT"), rest::RedactedUrl(config.Endpoints.SchemaRegEndpoint)});
  init::AddBootstrapRows(run.table, init::GetBootstrapEndpointsFromVNStatus(resource));
  run.table.Print();
  return run.Finish();
}

Status ScramRoad(InitRun& run) {
  Config& config = run.config;
  kube::Client* kube = run.env.kube;
  std::vector<std::string> namespaces;
  bool listing_failed = false;
  if (kube != nullptr) {
    auto listed = kube->ListNamespaces();
    if (!listed && !listed.error().IsStatus()) {
      return Fail(T("INIT_KUBECTL_FAILURE",
                    {{"Error", listed.error().message}, {"CLI", run.env.cli_name}}));
    }
    // A refusal (say, forbidden) only means the instance cannot be looked up.
    listing_failed = !listed;
    if (listed) namespaces = std::move(*listed);
    if (run.env.cli.IsSet("namespace")) namespaces = {config.Namespace};
  }
  if (config.SkipSslValidation) {
    if (Status set = run.env.context.SetSSLDisabled(true); !set) StdLog(set.error().message);
  }
  if (kube == nullptr || listing_failed) return ManualRoad(run);
  return DiscoveryRoad(run, *kube, namespaces);
}

}  // namespace

Status InitCmd(CommandEnv& env) {
  auto auth_type = ChooseAuthType(env);
  // Without a type nothing below would be meaningful.
  if (!auth_type) return Fail(auth_type.error());
  if (auto set = env.cli.Set("auth-type", *auth_type); !set) return Fail(set.error());

  ContextFlagValues flags(env.cli);
  auto read = config::ReadPluginConfig(flags, env.context.PluginConfig(), false);
  if (!read) return Fail(T("CONFIG_PROBLEM", {{"Error", read.error().message}}));
  InitRun run{env, std::move(*read), env.ui.Table({"", ""})};
  Config& config = run.config;

  // Nothing of an earlier init may survive this one.
  if (!env.cli.IsSet("api-url")) config.Endpoints.AdminAPIEndpoint.clear();
  if (!env.cli.IsSet("schema-reg-url")) config.Endpoints.SchemaRegEndpoint.clear();
  config.Endpoints.ClientAuthEndpoint.clear();
  if (Status stored = run.Store(); !stored) return stored;

  bool device_oidc = auth::IsDeviceOidcType(*auth_type);
  if (!device_oidc) {
    config = config::GetUsernamePasswordIfNotProvided(env.ui, std::move(config));
    // Stored before any admin API client exists: the client takes its credentials from the
    // stored configuration.
    config.Authentication = auth::ScramAuthentication(config.Username, config.Password);
    if (Status stored = run.Store(); !stored) return stored;
  }

  config.OperatorBased = true;
  return device_oidc ? DeviceOidcRoad(run) : ScramRoad(run);
}

}  // namespace vn::commands
