#include <string>

#include "api/groups_api.h"
#include "commands/groups/group_args.h"
#include "commands/groups/group_rows.h"
#include "commands/groups/groups_commands.h"
#include "i18n/i18n.h"

namespace vn::commands {

Status GroupCmd(CommandEnv& env) {
  auto config = CommandConfig(env);
  if (!config) return Fail(config.error());
  std::string group_id = GroupId(env);
  if (group_id.empty()) return Fail(T("GROUP_ARG_GROUP_REQUIRED"));
  auto group = api::GetGroup(env.api(), group_id, config->Json);
  if (!group) return ApiFailure(group.error());
  if (config->Json) {
    PrintJson(env.ui, group->json);
    return {};
  }
  const api::GroupDetail& detail = group->value;
  ui::UI& ui = env.ui;
  ui.Print(T("GROUP_HEADER"), {detail.group_id});
  ui::Table summary = ui.Table({T("GROUP_HDR_GROUP_ID"), T("GROUP_HDR_STATE")});
  summary.Add({detail.group_id, detail.state});
  summary.Print();

  ui.Print("");
  ui::Table rows =
      ui.Table({T("GROUP_HDR_TOPIC"), T("GROUP_HDR_PARTITION"), T("GROUP_HDR_CURRENT_OFFSET"),
                T("GROUP_HDR_END_OFFSET"), T("GROUP_HDR_LAG"), T("GROUP_HDR_CLIENT"),
                T("GROUP_HDR_CONSUMER"), T("GROUP_HDR_HOST")});
  for (const ConsumerRow& row : ConsumerRows(detail)) {
    rows.Add({row.topic, std::to_string(row.partition), row.currentOffset, row.endOffset, row.lag,
              row.clientID, row.consumerID, row.host});
  }
  rows.Print();
  ui.Ok();
  return {};
}

}  // namespace vn::commands
