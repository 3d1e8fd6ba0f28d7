/*
 * Shows one broker, or only its configuration, as tables or as JSON. Both commands go through
 * RequireBrokerId, which takes the id from the flag or the first argument by way of BrokerIdFrom
 * and refuses a negative one. With JSON asked for, the text that came with the answer is printed
 * and the tables and the closing OK are left out.
 */
#include <charconv>
#include <string>

#include "api/cluster_api.h"
#include "commands/cluster/cluster_commands.h"
#include "commands/cluster/config_table.h"
#include "i18n/i18n.h"

namespace vn::commands {

namespace {

// The broker id of this invocation; a negative one is refused before any request.
Result<long long> RequireBrokerId(const cli::Context& cli) {
  long long id = BrokerIdFrom(cli.IsSet("broker"), cli.Int("broker"), cli.Args());
  if (id < 0) return Fail(T("BROKER-CONFIG_ARG_BROKER_REQUIRED"));
  return id;
}

}  // namespace

long long BrokerIdFrom(bool flag_given, long long flag_value,
                       const std::vector<std::string>& args) {
  // A given flag wins even when its value is negative; the argument is then not looked at, and
  // RequireBrokerId refuses the value.
  if (flag_given) return flag_value;
  if (args.empty()) return -1;
  std::string_view text = args.front();
  // std::from_chars accepts a minus sign but no plus sign, so one leading plus is dropped here:
  // "+7" gives 7.
  if (text.starts_with('+')) text.remove_prefix(1);
  long long id = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
  // The whole text must be a number in range: "7x" stops before its end, "" and "abc" hold no
  // digits and an overflowing number sets the error, so all of them give -1.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return -1;
  return id;
}

Status BrokerCmd(CommandEnv& env) {
  auto config = CommandConfig(env);
  if (!config) return Fail(config.error());
  Result<long long> id = RequireBrokerId(env.cli);
  if (!id) return Fail(id.error());
  auto broker = api::GetBroker(env.api(), *id, config->Json);
  if (!broker) return ApiFailure(broker.error());
  if (config->Json) {
    PrintJson(env.ui, broker->json);
    return {};
  }
  const api::BrokerDetail& detail = broker->value;
  env.ui.Print(T("BROKER_HEADER"));
  ui::Table table = env.ui.Table({T("BROKER_ID_HEADER"), T("BROKER_HOST_HEADER"),
                                  T("BROKER_PORT_HEADER"), T("BROKER_RACK_HEADER")});
  table.Add({std::to_string(detail.id), detail.host, std::to_string(detail.port), detail.rack});
  table.Print();

  env.ui.Print(T("BROKER_CONFIGS_HEADER"));
  PrintConfigTable(env.ui, detail.configs);
  env.ui.Ok();
  return {};
}

Status BrokerConfigCmd(CommandEnv& env) {
  auto config = CommandConfig(env);
  if (!config) return Fail(config.error());
  Result<long long> id = RequireBrokerId(env.cli);
  if (!id) return Fail(id.error());
  auto configs =
      api::GetBrokerConfig(env.api(), *id, config->Filter, config->Verbose, config->Json);
  if (!configs) return ApiFailure(configs.error());
  if (config->Json) {
    PrintJson(env.ui, configs->json);
    return {};
  }
  PrintBrokerConfigTable(env.ui, configs->value, config->Verbose);
  env.ui.Ok();
  return {};
}

}  // namespace vn::commands
