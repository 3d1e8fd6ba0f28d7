#include <string>

#include "api/kafka_users_api.h"
#include "commands/kafka_users/acl_change.h"
#include "commands/kafka_users/kafka_user_common.h"
#include "commands/kafka_users/kafka_users_commands.h"
#include "i18n/i18n.h"

namespace vn::commands {

namespace {

// What tells adding from removing.
struct AclCommand {
  const char* name;
  const char* log_context;
  // Edits the list in place. A failed Status carries the message to show and stops the command
  // before the write.
  Status (*change)(std::vector<api::Acl>&, const KafkaACLInfo&);
  // Used only when the write is refused; earlier failures print messages of their own.
  const char* fail_id;
  const char* ok_id;
};

constexpr AclCommand kAdd = {"kafka-user-acl-add", "kafkauser-acls-add", AddAcl,
                             "KAFKAUSER_ACL_ADD_FAIL", "KAFKAUSER_ACL_ADD_OK"};
constexpr AclCommand kRemove = {"kafka-user-acl-remove", "kafkauser-acls-delete", RemoveAcl,
                                "KAFKAUSER_ACL_REMOVE_FAIL", "KAFKAUSER_ACL_REMOVE_OK"};

std::vector<TracedFlag> AclFlags(const config::Config& c) {
  return {{"name", c.KafkaUserName},
          {"topic", c.KafkaUserTopicName},
          {"group", c.KafkaUserConsumerGroupName},
          {"txnid", c.KafkaUserTxnIdName},
          {"hosts", c.KafkaUserAclsHosts},
          {"operation", c.KafkaUserAclsOperation},
          {"pattern", c.KafkaUserAclsResourcePatternType},
          {"json", BoolText(c.Json)},
          {"trace", c.Trace}};
}

// Reads the user, changes its ACL list and writes the whole list back.
Status RunAclChange(CommandEnv& env, const AclCommand& command) {
  Result<config::Config> config =
      StartKafkaUserCommand(env, command.name, command.log_context, AclFlags);
  if (!config) return Fail(config.error());
  Result<KafkaACLInfo> info = ParseAclsInfo(*config);
  if (!info) return Fail(info.error());
  const std::string& name = info->Principal;

  auto user = api::GetKafkaUser(env.api(), name);
  if (!user) {
    if (AnsweredWith(user.error(), 404)) {
      return Fail(T("KAFKAUSER_USER_DOES_NOT_EXIST", {{"Kafkauser", name}}));
    }
    ReportFailure(env, ApiFailure(user.error()));
    return Fail(T("KAFKAUSER_ERROR_CHECKING_FOR_EXISTING_USER",
                  {{"Kafkauser", name}, {"Error", user.error().message}}));
  }

  api::KafkauserPatch patch;
  patch.authentication = user->value.authentication;
  patch.authorization.type = "simple";
  patch.authorization.acls = std::move(user->value.authorization.acls);
  if (Status changed = command.change(patch.authorization.acls, *info); !changed) return changed;

  auto modified = api::ModifyKafkaUser(env.api(), name, patch);
  if (!modified) {
    // The lines that follow the failure say what it means: the failure is printed first.
    ReportFailure(env, ApiFailure(modified.error()));
    if (AnsweredWith(modified.error(), 404)) PrintUserNotFound(env.ui, name);
    env.ui.Print(T(command.fail_id, {{"Name", name}}));
    return ReportedFailure();
  }
  if (config->Json) {
    PrintJson(env.ui, modified->json);
    return {};
  }
  ShowSingleUser(env.ui, modified->value);
  env.ui.Print("");
  env.ui.Print(T(command.ok_id, {{"Name", ui::EntityNameColor(name)}}));
  env.ui.Ok();
  return {};
}

}  // namespace

Status KafkaUserAclAddCmd(CommandEnv& env) { return RunAclChange(env, kAdd); }

Status KafkaUserAclRemoveCmd(CommandEnv& env) { return RunAclChange(env, kRemove); }

}  // namespace vn::commands
