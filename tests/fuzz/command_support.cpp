#include "command_support.h"

#include <sstream>

#include "answer_support.h"
#include "cli/app.h"
#include "commands/autocomplete.h"
#include "commands/command_table.h"
#include "commands/common/command_env.h"
#include "commands/completers.h"
#include "config/plugin_context.h"
#include "core/env.h"
#include "rest/client.h"
#include "rest/transport.h"
#include "ui/ui.h"

namespace vn::fuzz {

namespace {

class CannedTransport : public rest::Transport {
 public:
  explicit CannedTransport(rest::Response response) : response_(std::move(response)) {}
  Result<rest::Response> RoundTrip(const rest::HttpRequest&) override { return response_; }

 private:
  rest::Response response_;
};

}  // namespace

// An admin API client over `transport`.
static std::unique_ptr<api::APIClient> ApiOver(std::unique_ptr<rest::Transport> transport) {
  auto client = std::make_shared<rest::Client>(std::move(transport), rest::Header{});
  config::Endpoints endpoints;
  endpoints.AdminAPIEndpoint = "https://admin.example:9443";
  endpoints.SchemaRegEndpoint = "https://registry.example:9443";
  return std::make_unique<api::APIClient>(endpoints, client);
}

std::unique_ptr<api::APIClient> CannedApi(int status, std::string body, std::string link,
                                          rest::Header header) {
  rest::Response response;
  response.status_code = status;
  response.header = std::move(header);
  if (!response.header.contains("Content-Type")) {
    response.header["Content-Type"] = {"application/json"};
  }
  if (!link.empty()) response.header["Link"] = {std::move(link)};
  response.body = std::move(body);
  return ApiOver(std::make_unique<CannedTransport>(std::move(response)));
}

// One initialised plug-in home for the whole run: the admin API address and SCRAM credentials.
static config::PluginContext& Context() {
  static MapEnvironment* env = [] {
    std::string home = ScratchDir() + "/home";
    return new MapEnvironment({{"HOME", home}, {"NIMBRA_CONFIG_HOME", home + "/.orbctl"}});
  }();
  static config::PluginContext* context = [] {
    auto* made = new config::PluginContext("varnis", *env);
    (void)made->Load();
    config::PluginConfig& store = made->PluginConfig();
    (void)store.Set("endpoints", {{"api-url", "https://admin.example:9443"},
                                  {"schema-reg-url", "https://registry.example:9443"}});
    (void)store.Set("auth-type", "scram-sha-512");
    (void)store.Set("authentication", "dXNlcjpwYXNz");
    return made;
  }();
  return *context;
}

void SetAuthType(std::string_view auth_type) {
  (void)Context().PluginConfig().Set("auth-type", std::string(auth_type));
  (void)Context().PluginConfig().Set("access-token", "token");
  (void)Context().PluginConfig().Set("expiry", "0001-01-01T00:00:00Z");
}

// What the commands of one run talk to; the app below is built once and reads it per run.
struct RunTargets {
  ui::UI* ui = nullptr;
  api::APIClient* api = nullptr;
};
static RunTargets current;

// The plug-in's command table, built once: building all commands for every input cost more than
// running them (App::Run keeps no state between runs).
static const cli::App& SharedApp() {
  static const cli::App* app = [] {
    auto* made = new cli::App;
    made->name = "kubectl varnis";
    made->help_name = "kubectl vn";
    made->completion_switch = std::string(commands::kAutocompleteSwitch);
    made->commands = commands::GetCLICommands("kubectl");
    for (std::size_t row = 0; row < made->commands.size(); ++row) {
      made->commands[row].action = [row](cli::Context& cli) -> cli::RunResult {
        // Rows that need no admin API client (init) have nothing to answer here.
        const commands::CommandDispatch dispatch = commands::DispatchOf(row);
        if (!Includes(dispatch.needs, commands::Needs::kApiClient)) return {};
        commands::CommandEnv command_env{cli, *current.ui, Context(), "kubectl", current.api};
        commands::AutocompleteRequest request = commands::AutocompleteWordAndFlag(cli);
        if (request.active && dispatch.completer != commands::Completer::kNone) {
          commands::Complete(dispatch.completer, command_env, request);
        } else {
          commands::RunCommand(row, command_env);
        }
        return {};
      };
    }
    return made;
  }();
  return *app;
}

// Runs one command line against `api`.
static std::string RunCommandWith(const std::vector<std::string>& args, api::APIClient& api) {
  std::istringstream in("n\nn\nn\n");
  std::ostringstream out;
  ui::UI ui(in, out, out);
  current = {&ui, &api};
  std::vector<std::string> line = {"varnis"};
  line.insert(line.end(), args.begin(), args.end());
  (void)SharedApp().Run(line, out, out);
  current = {};
  return out.str();
}

std::string RunCommand(const std::vector<std::string>& args, const Answer& answer) {
  auto api = CannedApi(answer.status, answer.body, answer.link, answer.header);
  return RunCommandWith(args, *api);
}

std::string RunCommand(const std::vector<std::string>& args, std::vector<rest::Response> answers) {
  auto api = ApiOver(std::make_unique<ScriptedTransport>(std::move(answers), false));
  return RunCommandWith(args, *api);
}

std::string_view AnswerBody(const uint8_t* data, size_t size) {
  return size == 0 ? std::string_view() : AsText(data + 1, size - 1);
}

void RunCommandsOn(const std::vector<std::vector<std::string>>& lines, const uint8_t* data,
                   size_t size) {
  if (size == 0 || lines.empty()) return;
  const size_t line = data[0] % lines.size();
  const bool refused = (data[0] / lines.size()) % 2 == 1;
  const std::string body(AnswerBody(data, size));
  if (refused) {
    (void)RunCommand(lines[line], {.status = 404, .body = body});
  } else {
    (void)RunCommand(lines[line], {.status = 200,
                                   .body = body,
                                   .link = "<https://admin.example:9443/x?page=2>; rel=\"last\""});
  }
}

}  // namespace vn::fuzz
