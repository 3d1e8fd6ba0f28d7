#include "commands/common/command_env.h"

#include <utility>

#include "commands/context_flag_values.h"
#include "config/config_storage.h"
#include "i18n/i18n.h"
#include "ui/process_streams.h"

namespace vn::commands {

void ReportFailure(CommandEnv& env, const Status& status) {
  if (status) return;
  const Error& error = status.error();
  if (error.status_code == kReportedFailure) return;
  env.ui.Failed(error.message);
  if (error.status_code != kUsageFailure) return;
  if (auto shown = env.cli.ShowCommandHelp(); !shown) env.ui.Failed(shown.error().message);
}

std::unexpected<Error> ApiFailure(const Error& error) {
  return Fail(T("API_REQUEST_FAILURE", {{"Error", error.message}}));
}

std::unexpected<Error> IncorrectUsage() { return IncorrectUsage(T("INCORRECT_USAGE")); }

std::unexpected<Error> IncorrectUsage(std::string message) {
  return Fail(Error(std::move(message), kUsageFailure));
}

std::unexpected<Error> ReportedFailure() { return Fail(Error({}, kReportedFailure)); }

std::unexpected<Error> OutputFailure() {
  return Fail(Error("write: standard output", kReportedFailure));
}

Result<config::Config> CommandConfig(CommandEnv& env) {
  if (env.config) return *env.config;
  ContextFlagValues flags(env.cli);
  auto config = config::GetConfig(flags, env.context.PluginConfig());
  if (!config) return Fail(T("CONFIG_PROBLEM", {{"Error", config.error().message}}));
  return std::move(*config);
}

void PrintJson(ui::UI& ui, const std::string& json) {
  // The answer as it came, byte for byte, also on a terminal.
  ui::WriteRaw(ui.Writer(), json);
  ui::WriteRaw(ui.Writer(), "\n");
}

rest::BodySink JsonAsReceived(ui::UI& ui) {
  return [&ui](std::string_view piece) -> Status {
    ui::WriteRaw(ui.Writer(), piece);
    if (ui.OutputFailed()) return Fail("write: standard output");
    return {};
  };
}

}  // namespace vn::commands
