/*
 * Turns a command's failures into translated messages on its terminal, so that a caller need only
 * stop when it gets nothing back, and writes JSON answers out raw.
 */
#include "commands/common/command_env.h"

#include "commands/context_flag_values.h"
#include "config/config_storage.h"
#include "i18n/i18n.h"
#include "ui/process_streams.h"

namespace vn::commands {

std::optional<config::Config> LoadConfig(CommandEnv& env) {
  ContextFlagValues flags(env.cli);
  auto config = config::GetConfig(flags, env.context.PluginConfig());
  if (!config) {
    env.ui.Failed(T("CONFIG_PROBLEM", {{"Error", config.error().message}}));
    return std::nullopt;
  }
  // Moves the Config out of the local result instead of copying it.
  return std::move(*config);
}

void ReportApiFailure(ui::UI& ui, const Error& error) {
  ui.Failed(T("API_REQUEST_FAILURE", {{"Error", error.message}}));
}

void ReportIncorrectUsage(CommandEnv& env) {
  env.ui.Failed(T("INCORRECT_USAGE"));
  // Help that cannot be shown is reported as a second failure, with its error text untranslated.
  if (auto shown = env.cli.ShowCommandHelp(); !shown) env.ui.Failed(shown.error().message);
}

void PrintJson(ui::UI& ui, const std::string& json) {
  // The answer as it came, byte for byte, also on a terminal.
  ui::WriteRaw(ui.Writer(), json);
  ui::WriteRaw(ui.Writer(), "\n");
}

}  // namespace vn::commands
