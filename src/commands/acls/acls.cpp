#include <memory>
#include <string>
#include <string_view>

#include "api/acls_api.h"
#include "commands/acls/acls_commands.h"
#include "commands/common/page_loop.h"
#include "i18n/i18n.h"

namespace vn::commands {

namespace {

// The resource type and name of the resource filters given; nothing when more than one was.
std::optional<api::ACLFilter> ResourceFilter(const config::Config& config) {
  // `name` points into the caller's config, so these entries must not outlive it; it is null for
  // the cluster, which has a type but no name.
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
  // Each match overwrites the filter, so with two or more it holds a mix; the count is what makes
  // that result be dropped. With none, the filter is returned with its type and name untouched.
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

// Fetches one page into the table as it arrives (the table keeps the rows packed and prints them
// when the page is complete); with json the answer goes out as it arrives.
Result<ListingPage> FetchPage(CommandEnv& env, bool json, const api::ACLFilter& filter,
                              long long page) {
  ListingPage listing;
  if (json) {
    Status streamed = api::StreamACLsJson(env.api(), filter, page, JsonAsReceived(env.ui));
    if (!streamed) return Fail(streamed.error());
    listing.json = std::string();  // PrintJson only ends the answer with its line break
    return listing;
  }
  auto table = std::make_shared<ui::Table>(env.ui.Table(
      {T("ACL_RESOURCE_TYPE"), T("ACL_RESOURCE_NAME"), T("ACL_PATTERN_TYPE"), T("ACL_PRINCIPAL"),
       T("ACL_HOST"), T("ACL_OPERATION"), T("ACL_PERMISSION_TYPE")}));
  std::size_t rows = 0;
  Result<long long> pages = api::VisitACLs(env.api(), filter, page, [&](api::ACLBinding&& binding) {
    table->Add({binding.pattern.resource_type, ui::TableContentHeaderColor(binding.pattern.name),
                binding.pattern.pattern_type, binding.entry.principal, binding.entry.host,
                binding.entry.operation, binding.entry.permission_type});
    ++rows;
  });
  if (!pages) return Fail(pages.error());
  listing.empty = rows == 0;
  listing.pages = *pages;
  listing.entries = rows;
  listing.print = [table] { table->Print(); };
  return listing;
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
  return RunPageLoop(env.ui, T("NO_ACLS"),
                     [&](long long page) { return FetchPage(env, config->Json, *filter, page); });
}

}  // namespace vn::commands
