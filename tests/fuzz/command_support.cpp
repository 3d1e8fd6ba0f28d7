/*
 * Runs plug-in command lines in-process against canned answers. Both RunCommand overloads build a
 * fresh API client over a fake transport, then share one process-wide runner, so stored settings
 * outlive a single command. RunCommandsOn maps a fuzz input onto one such run and discards the
 * printed text.
 */
#include "command_support.h"

#include "answer_support.h"
#include "fakes/command_runner.h"
#include "fakes/recording_transport.h"

namespace vn::fuzz {

namespace {

// One initialised plug-in home for the whole run (see fakes::CommandRunner).
fakes::CommandRunner& Runner() {
  // Never deleted, so no destructor of it runs at exit, when ScratchDir's handler removes the
  // directory above this home.
  static fakes::CommandRunner* runner = new fakes::CommandRunner(ScratchDir() + "/home");
  return *runner;
}

// Runs one command line against `api`; standard input answers "n" to every question.
std::string RunCommandWith(const std::vector<std::string>& args, api::APIClient& api) {
  fakes::CommandRun run = Runner().Run(args, api, "n\nn\nn\n");
  return run.out + run.err;
}

}  // namespace

std::unique_ptr<api::APIClient> CannedApi(int status, std::string body, std::string link,
                                          rest::Header header) {
  return fakes::ApiClientOver(std::make_unique<fakes::RecordingTransport>(
      fakes::CannedAnswer{status, std::move(body), std::move(link), std::move(header)}));
}

void SetAuthType(std::string_view auth_type) {
  config::PluginConfig& store = Runner().Store();
  (void)store.Set("auth-type", std::string(auth_type));
  (void)store.Set("access-token", "token");
  (void)store.Set("expiry", "0001-01-01T00:00:00Z");
}

std::string RunCommand(const std::vector<std::string>& args, const Answer& answer) {
  auto api = CannedApi(answer.status, answer.body, answer.link, answer.header);
  return RunCommandWith(args, *api);
}

std::string RunCommand(const std::vector<std::string>& args, std::vector<rest::Response> answers) {
  auto api = fakes::ApiClientOver(std::make_unique<ScriptedTransport>(std::move(answers), false));
  return RunCommandWith(args, *api);
}

std::string_view AnswerBody(const uint8_t* data, size_t size) {
  // Without the empty case, size - 1 would wrap around; a one-byte input gives an empty body.
  return size == 0 ? std::string_view() : AsText(data + 1, size - 1);
}

void RunCommandsOn(const std::vector<std::vector<std::string>>& lines, const uint8_t* data,
                   size_t size) {
  // Guards both the read of data[0] and the modulo by lines.size().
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
