#include "fuzz_support.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>

#include "cli/app.h"
#include "commands/bindings.h"
#include "commands/command_table.h"
#include "commands/common/command_env.h"
#include "config/plugin_context.h"
#include "core/env.h"
#include "core/std_log.h"
#include "log/vnlog.h"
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

// Discards what is written to it.
class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

}  // namespace

std::vector<std::string_view> SplitParts(std::string_view input, size_t max_parts) {
  constexpr std::string_view kSeparator = "\n%%\n";
  std::vector<std::string_view> parts;
  while (parts.size() + 1 < max_parts) {
    size_t at = input.find(kSeparator);
    if (at == std::string_view::npos) break;
    parts.push_back(input.substr(0, at));
    input.remove_prefix(at + kSeparator.size());
  }
  parts.push_back(input);
  return parts;
}

const std::string& ScratchDir() {
  static const std::string dir = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vn-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern;
  }();
  return dir;
}

void WriteFile(const std::string& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void ClearScratchDir() {
  DIR* dir = ::opendir(ScratchDir().c_str());
  if (dir == nullptr) return;
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") ::unlink((ScratchDir() + "/" + name).c_str());
  }
  ::closedir(dir);
}

void QuietLogs() {
  static NullBuffer buffer;
  static std::ostream null_stream(&buffer);
  SetStdLogOutput(&null_stream);
  vnlog::Default().SetThreshold(vnlog::kOff);
}

std::unique_ptr<api::APIClient> CannedApi(int status, std::string body, std::string link) {
  rest::Response response;
  response.status_code = status;
  response.header["Content-Type"] = {"application/json"};
  if (!link.empty()) response.header["Link"] = {std::move(link)};
  response.body = std::move(body);
  auto client = std::make_shared<rest::Client>(
      std::make_unique<CannedTransport>(std::move(response)), rest::Header{});
  config::Endpoints endpoints;
  endpoints.AdminAPIEndpoint = "https://admin.example:9443";
  endpoints.SchemaRegEndpoint = "https://registry.example:9443";
  return std::make_unique<api::APIClient>(endpoints, client);
}

std::string RunCommand(const std::vector<std::string>& args, const Answer& answer) {
  // One initialised plug-in home for the whole run: SCRAM credentials and the admin API address.
  static MapEnvironment* env = [] {
    std::string home = ScratchDir() + "/home";
    auto* made = new MapEnvironment({{"HOME", home}, {"NIMBRA_CONFIG_HOME", home + "/.orbctl"}});
    return made;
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

  std::unique_ptr<api::APIClient> api = CannedApi(answer.status, answer.body, answer.link);
  std::istringstream in("n\nn\nn\n");
  std::ostringstream out;
  ui::UI ui(in, out, out);
  cli::App app;
  app.name = "kubectl varnis";
  app.help_name = "kubectl vn";
  for (cli::Command& command : commands::GetCLICommands("kubectl")) {
    command.action = [&](cli::Context& cli) -> cli::RunResult {
      const auto& bindings = commands::GetCommandActionBindings();
      auto operation = bindings.find(cli.command_name());
      if (operation == bindings.end()) return {};
      commands::CommandEnv command_env{cli, ui, *api, *context, nullptr, "kubectl"};
      operation->second(command_env);
      return {};
    };
    app.commands.push_back(std::move(command));
  }
  std::vector<std::string> line = {"varnis"};
  line.insert(line.end(), args.begin(), args.end());
  (void)app.Run(line, out, out);
  return out.str();
}

void RunCommandsOn(const std::vector<std::vector<std::string>>& lines, std::string_view body) {
  const std::string text(body);
  for (const std::vector<std::string>& line : lines) {
    (void)RunCommand(line, {.status = 200,
                            .body = text,
                            .link = "<https://admin.example:9443/x?page=2>; rel=\"last\""});
    (void)RunCommand(line, {.status = 404, .body = text});
  }
}

void Check(bool ok, std::string_view what) {
  if (ok) return;
  std::fprintf(stderr, "invariant broken: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

}  // namespace vn::fuzz
