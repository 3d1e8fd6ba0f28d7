#include <string>

#include "api/kafka_users_api.h"
#include "commands/kafka_users/kafka_user_common.h"
#include "commands/kafka_users/kafka_user_create_options.h"
#include "commands/kafka_users/kafka_users_commands.h"
#include "i18n/i18n.h"
#include "log/vnlog.h"

namespace vn::commands {

namespace {

std::vector<TracedFlag> CreateFlags(const config::Config& c) {
  // Flags are echoed as text, so the switches go through BoolText while the other values pass as
  // they are.
  return {{"name", c.KafkaUserName},
          {"auth-type", c.KafkaUserAuthenticationType},
          {"topic", c.KafkaUserTopicName},
          {"topic-pattern", c.KafkaUserTopicPattern},
          {"group", c.KafkaUserConsumerGroupName},
          {"group-pattern", c.KafkaUserConsumerGroupPattern},
          {"txnid", c.KafkaUserTxnIdName},
          {"txnid-pattern", c.KafkaUserTxnIdPattern},
          {"consumer", BoolText(c.KafkaUserConsumer)},
          {"producer", BoolText(c.KafkaUserProducer)},
          {"schema-topic-create", BoolText(c.KafkaUserSchemaTopicCreate)},
          {"json", BoolText(c.Json)},
          {"all-topics", BoolText(c.AllTopics)},
          {"all-groups", BoolText(c.AllGroups)},
          {"all-txnids", BoolText(c.AllTxnids)},
          {"trace", c.Trace}};
}

// A refused creation: the API failure, then what the status means, or that nothing was created
// (lines after the failures, which are printed first).
Status CreateFailure(CommandEnv& env, const Error& error, const api::KafkauserWithConfig& user) {
  ReportFailure(env, ApiFailure(error));
  if (AnsweredWith(error, 401)) return Fail(T("UNAUTHENTICATED"));
  if (AnsweredWith(error, 409)) {
    return Fail(T("KAFKAUSER_ALREADY_EXISTS",
                  {{"Kafkauser", user.name}, {"AuthType", user.authentication}}));
  }
  if (AnsweredWith(error, 404)) {
    PrintUserNotFound(env.ui, user.name);
  } else if (error.status_code != 0) {
    vnlog::Errorf("Unexpected status code %d received from API", {error.status_code});
  }
  env.ui.Print(T("KAFKAUSER_CREATE_FAIL", {{"Name", user.name}}));
  return ReportedFailure();
}

}  // namespace

Status KafkaUserCreateCmd(CommandEnv& env) {
  Result<config::Config> config =
      StartKafkaUserCommand(env, "kafka-user-create", "kafka-user-create", CreateFlags);
  if (!config) return Fail(config.error());
  Result<KafkaUserCreation> creation = ParseCreateConfig(*config);
  if (!creation) return Fail(creation.error());
  for (const std::string& notice : creation->notices) env.ui.Print(notice);
  const api::KafkauserWithConfig& user = creation->user;
  auto created = api::CreateKafkaUser(env.api(), user);
  if (!created) return CreateFailure(env, created.error(), user);
  if (config->Json) {
    PrintJson(env.ui, created->json);
    return {};
  }
  ShowSingleUser(env.ui, created->value);
  env.ui.Print("");
  env.ui.Print(T("KAFKAUSER_CREATE_OK", {{"Name", ui::EntityNameColor(user.name)}}));
  env.ui.Ok();
  return {};
}

}  // namespace vn::commands
