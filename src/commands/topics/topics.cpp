#include <memory>
#include <string>

#include "api/topics_api.h"
#include "commands/common/page_loop.h"
#include "commands/topics/topic_style.h"
#include "commands/topics/topics_commands.h"
#include "i18n/i18n.h"

namespace vn::commands {

namespace {

constexpr std::string_view kReadyMessage = "Topic is Ready";

// Fetches one page and lays its topics straight into a table, one row per topic as it is
// decoded, so that a page of many thousand topics is held once, as table rows.
Result<ListingPage> FetchPage(CommandEnv& env, const config::Config& config, long long page) {
  ListingPage listing;
  if (config.Json) {
    auto answer = api::Topics(env.api, true, config.Internal, config.Filter, page);
    if (!answer) return Fail(answer.error());
    listing.json = std::move(answer->json);
    return listing;
  }
  auto table = std::make_shared<ui::Table>(env.ui.Table(
      {T("Name"), T("Partition Count"), T("Replication Factor"), T("Status"), T("Message")}));
  std::size_t rows = 0;
  auto pages =
      api::VisitTopics(env.api, config.Internal, config.Filter, page, [&](api::TopicInfo&& topic) {
        std::string_view message =
            topic.status.state == "Ready" ? kReadyMessage : std::string_view(topic.status.message);
        table->Add({topic.name, std::to_string(topic.partition_count),
                    std::to_string(topic.replication_factor), ColoredTopicState(topic.status.state),
                    message});
        ++rows;
      });
  if (!pages) return Fail(pages.error());
  listing.empty = rows == 0;
  listing.pages = *pages;
  listing.print = [table] { table->Print(); };
  return listing;
}

}  // namespace

void TopicsCmd(CommandEnv& env) {
  std::optional<config::Config> config = LoadConfig(env);
  if (!config) return;
  if (env.cli.NArg() > 0) {
    ReportIncorrectUsage(env);
    return;
  }
  RunPageLoop(env.ui, T("NO_TOPICS"),
              [&](long long page) { return FetchPage(env, *config, page); });
}

}  // namespace vn::commands
