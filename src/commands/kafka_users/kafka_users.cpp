/*
 * Lists the Kafka users of the instance or shows a single one, as a table or as JSON. Both
 * commands load the flags, call the API and send read failures through ReadFailure, so a 404 gets
 * the same extra line in each. The JSON branches return straight after printing, without the
 * closing Ok.
 */
#include <string>

#include "api/kafka_users_api.h"
#include "commands/kafka_users/kafka_user_common.h"
#include "commands/kafka_users/kafka_users_commands.h"
#include "i18n/i18n.h"

namespace vn::commands {

namespace {

// A failed read: the API failure, and on "not found" that there are no users to show (a line
// after the failure, which is then printed first).
Status ReadFailure(CommandEnv& env, const Error& error) {
  // Failures other than a 404 go back unprinted for the caller to report; a 404 is reported here,
  // because the "none available" line has to come after it.
  if (!AnsweredWith(error, 404)) return ApiFailure(error);
  ReportFailure(env, ApiFailure(error));
  env.ui.Print(T("KAFKAUSERS_NONE_AVAILABLE"));
  return ReportedFailure();
}

}  // namespace

Status KafkaUsersCmd(CommandEnv& env) {
  Result<config::Config> config =
      StartKafkaUserCommand(env, "kafka-users", "kafkausers-list", [](const config::Config& c) {
        return std::vector<TracedFlag>{{"json", BoolText(c.Json)}, {"trace", c.Trace}};
      });
  if (!config) return Fail(config.error());
  if (config->Json) {
    auto users = api::ListKafkaUsers(env.api());
    if (!users) return ReadFailure(env, users.error());
    PrintJson(env.ui, users->json);
    return {};
  }
  // The users go into the table as the answer arrives.
  ui::Table table = env.ui.Table({T("KAFKAUSER_NAME_HEADER"), T("KAFKAUSER_AUTHENTICATION_HEADER"),
                                  T("KAFKAUSER_AUTHORIZATION_HEADER")});
  std::size_t rows = 0;
  // The callback borrows table and rows by reference, which holds because both outlive the call.
  Result<bool> listed = api::VisitKafkaUsers(env.api(), [&](api::KafkauserListItem&& user) {
    table.Add({user.name, user.authentication, user.authorization});
    ++rows;
  });
  // A listing that breaks off midway lands here, so rows already added are never printed as if
  // they were the full list.
  if (!listed) return ReadFailure(env, listed.error());
  // A false result and an answer without users read the same to the person at the terminal: the
  // message replaces an empty table.
  if (!*listed || rows == 0) {
    env.ui.Print(T("KAFKAUSERS_NONE_AVAILABLE"));
  } else {
    table.Print();
  }
  env.ui.Ok();
  return {};
}

Status KafkaUserCmd(CommandEnv& env) {
  Result<config::Config> config =
      StartKafkaUserCommand(env, "kafka-user", "kafkausers", [&](const config::Config& c) {
        return std::vector<TracedFlag>{
            {"name", c.KafkaUserName}, {"json", BoolText(c.Json)}, {"trace", c.Trace}};
      });
  if (!config) return Fail(config.error());
  Result<std::string> name = RequireKafkaUserName(env);
  if (!name) return Fail(name.error());
  auto user = api::GetKafkaUser(env.api(), *name);
  if (!user) return ReadFailure(env, user.error());
  if (config->Json) {
    PrintJson(env.ui, user->json);
    return {};
  }
  ShowSingleUser(env.ui, user->value);
  env.ui.Ok();
  return {};
}

}  // namespace vn::commands
