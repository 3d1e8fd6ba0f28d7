#include <string>

#include "api/acls_api.h"
#include "commands/acls/acls_commands.h"
#include "commands/common/page_loop.h"
#include "i18n/i18n.h"

namespace vn::commands {

namespace {

// The resource type and name of the resource filters given; nothing when more than one was.
std::optional<api::ACLFilter> ResourceFilter(const config::Config& config) {
  struct Named {
    bool given;
    const char* type;
    const std::string* name;
  };
  const Named filters[] = {
      {!config.DelegationToken.empty(), "delegation_token", &config.DelegationToken},
      {!config.Txnid.empty(), "transactional_id", &config.Txnid},
      {!config.Group.empty(), "group", &config.Group},
      {!config.Topic.empty(), "topic", &config.Topic},
      {config.Cluster, "cluster", nullptr},
  };
  api::ACLFilter filter;
  int given = 0;
  for (const Named& named : filters) {
    if (!named.given) continue;
    ++given;
    filter.resource_type = named.type;
    if (named.name != nullptr) filter.resource_name = *named.name;
  }
  if (given > 1) return std::nullopt;
  return filter;
}

}  // namespace

Status AclsCmd(CommandEnv& env) {
  auto config = CommandConfig(env);
  if (!config) return Fail(config.error());
  if (!config->OperatorBased) return Fail(T("v10_0_AND_LATER_COMMAND_SUPPORTED"));
  if (env.cli.NArg() > 0) return IncorrectUsage();
  std::optional<api::ACLFilter> filter = ResourceFilter(*config);
  if (!filter) return Fail(T("ACLS_MULTIPLE_RESOURCE_TYPE_FILTER_ERROR"));
  if (config->Match) filter->resource_pattern_type = "match";
  filter->principal = config->Principal;
  return RunListing<api::ACLsResponse>(
      env.ui, config->Json, T("NO_ACLS"),
      [&](long long page) { return api::ACLs(env.api(), config->Json, *filter, page); },
      [&](api::ACLsResponse& bindings, long long) {
        ui::Table table = env.ui.Table({T("ACL_RESOURCE_TYPE"), T("ACL_RESOURCE_NAME"),
                                        T("ACL_PATTERN_TYPE"), T("ACL_PRINCIPAL"), T("ACL_HOST"),
                                        T("ACL_OPERATION"), T("ACL_PERMISSION_TYPE")});
        for (const api::ACLBinding& binding : bindings) {
          table.Add({binding.pattern.resource_type,
                     ui::TableContentHeaderColor(binding.pattern.name),
                     binding.pattern.pattern_type, binding.entry.principal, binding.entry.host,
                     binding.entry.operation, binding.entry.permission_type});
        }
        table.Print();
      });
}

}  // namespace vn::commands
