#include "commands/kafka_users/kafka_user_common.h"

#include "auth/auth_type.h"
#include "commands/common/name_arg.h"
#include "core/strings.h"
#include "i18n/i18n.h"
#include "log/vnlog.h"

namespace vn::commands {

Result<config::Config> StartKafkaUserCommand(
    CommandEnv& env, std::string_view command, std::string_view log_context,
    const std::function<std::vector<TracedFlag>(const config::Config&)>& traced) {
  Result<config::Config> config = CommandConfig(env);
  if (!config) return config;
  if (Status allowed = auth::CheckIfScramIsSupported(env.context.PluginConfig(), command);
      !allowed) {
    return Fail(allowed.error());
  }
  StartTrace(env, log_context, command, config->Trace, traced(*config));
  return config;
}

Result<std::string> RequireKafkaUserName(CommandEnv& env) {
  const bool given = env.cli.IsSet("name");
  std::string name = given ? env.cli.String("name") : std::string();
  if (Status taken = TakeSoleArgument(env.cli, given, name, "KAFKAUSER_MISSING_ARG_NAME"); !taken)
    return Fail(taken.error());
  // An empty name would address the user list itself.
  if (name.empty()) return Fail(T("KAFKAUSER_MISSING_ARG_NAME"));
  return name;
}

void ShowSingleUser(ui::UI& ui, const api::Kafkauser& user) {
  ui::Table summary = ui.Table({T("KAFKAUSER_NAME_HEADER"), T("KAFKAUSER_AUTHENTICATION_HEADER"),
                                T("KAFKAUSER_AUTHORIZATION_HEADER"), T("KAFKAUSER_USERNAME_HEADER"),
                                T("KAFKAUSER_SECRET_HEADER")});
  summary.Add(
      {user.name, user.authentication, user.authorization.type, user.username, user.secret});
  summary.Print();
  ui.Print("");
  if (user.authorization.acls.empty()) {
    ui.Print(T("NO_ACLS"));
    return;
  }
  ui::Table acls = ui.Table({T("ACL_RESOURCE_TYPE"), T("ACL_RESOURCE_NAME"), T("ACL_PATTERN_TYPE"),
                             T("ACL_HOST"), T("ACL_OPERATIONS")});
  for (const api::Acl& acl : user.authorization.acls) {
    // An ACL without a resource shows empty resource cells.
    static const api::Resource kNone;
    const api::Resource& resource = acl.resource ? *acl.resource : kNone;
    // An empty name is not passed through the colouring, so its cell stays empty.
    std::string name = resource.name.empty() ? "" : ui::TableContentHeaderColor(resource.name);
    // An ACL holds one operation or a list, and the single one wins. A list of Read and Write is
    // shown as "Read, Write".
    std::string operations = acl.operation.empty() ? Join(acl.operations, ", ") : acl.operation;
    acls.Add({resource.type, name, resource.pattern_type, acl.host, operations});
  }
  acls.Print();
}

void PrintUserNotFound(ui::UI& ui, const std::string& name) {
  ui.Print(T("KAFKAUSER_NOT_FOUND", {{"Name", name}}));
}

}  // namespace vn::commands
