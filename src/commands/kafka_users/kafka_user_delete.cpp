/*
 * Deletes one Kafka user by name. Flags are read first and the name settled second, so a missing
 * name fails before the question is asked or the API is called. Without force the deletion waits
 * for a yes.
 */
#include <string>

#include "api/kafka_users_api.h"
#include "commands/kafka_users/kafka_user_common.h"
#include "commands/kafka_users/kafka_users_commands.h"
#include "i18n/i18n.h"

namespace vn::commands {

Status KafkaUserDeleteCmd(CommandEnv& env) {
  Result<config::Config> config = StartKafkaUserCommand(
      env, "kafka-user-delete", "kafka-user-delete", [](const config::Config& c) {
        return std::vector<TracedFlag>{
            {"name", c.KafkaUserName}, {"force", BoolText(c.Force)}, {"trace", c.Trace}};
      });
  if (!config) return Fail(config.error());
  Result<std::string> name = RequireKafkaUserName(env);
  if (!name) return Fail(name.error());
  if (!config->Force) {
    // The name goes in as a value: a "%" in it is not a format verb.
    Result<bool> answer = env.ui.Confirm("%s", {T("KAFKAUSER_DELETE_CONFIRM", {{"Name", *name}})});
    // A question that could not be answered counts as a no: both cases warn, delete nothing and
    // return success.
    if (!answer || !*answer) {
      env.ui.Warn("%s", {T("KAFKAUSER_DELETE_CANCELED")});
      return {};
    }
  }
  // Reached only with force or a confirmed answer.
  if (Status deleted = api::DeleteKafkaUser(env.api(), *name); !deleted) {
    return ApiFailure(deleted.error());
  }
  env.ui.Print(T("KAFKAUSER_DELETE_COMPLETE", {{"Name", *name}}));
  env.ui.Ok();
  return {};
}

}  // namespace vn::commands
