#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "api/topics_api.h"
#include "commands/common/page_loop.h"
#include "commands/topics/topic_style.h"
#include "commands/topics/topics_commands.h"
#include "i18n/i18n.h"
#include "ui/process_streams.h"

namespace vn::commands {

namespace {

constexpr std::string_view kReadyMessage = "Topic is Ready";

// A topic's row, as the table shows it.
template <typename F>
void WithCells(const api::TopicInfo& topic, F&& use) {
  std::string_view message =
      topic.status.state == "Ready" ? kReadyMessage : std::string_view(topic.status.message);
  use({topic.name, std::to_string(topic.partition_count), std::to_string(topic.replication_factor),
       ColoredTopicState(topic.status.state), message});
}

// Fetches one page into the table as it arrives: the table keeps the rows' texts packed, with
// their widths measured once, and prints them when the page is complete.
Result<ListingPage> FetchPage(CommandEnv& env, const config::Config& config, long long page) {
  ListingPage listing;
  if (config.Json) {
    // The answer goes out as it arrives, as curl would write it: a long one is never held.
    // PrintJson then only ends it with its line break.
    Status streamed = api::StreamTopicsJson(env.api(), config.Internal, config.Filter, page,
                                            [&env](std::string_view piece) -> Status {
                                              ui::WriteRaw(env.ui.Writer(), piece);
                                              // A reader that went away ends the download.
                                              if (env.ui.OutputFailed())
                                                return Fail("write: standard output");
                                              return {};
                                            });
    if (!streamed) return Fail(streamed.error());
    listing.json = std::string();
    return listing;
  }
  auto table = std::make_shared<ui::Table>(env.ui.Table(
      {T("Name"), T("Partition Count"), T("Replication Factor"), T("Status"), T("Message")}));
  std::size_t rows = 0;
  Result<long long> pages = api::VisitTopics(
      env.api(), config.Internal, config.Filter, page, [&](api::TopicInfo&& topic) {
        WithCells(topic, [&](std::initializer_list<std::string_view> cells) { table->Add(cells); });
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

Status TopicsCmd(CommandEnv& env) {
  auto config = CommandConfig(env);
  if (!config) return Fail(config.error());
  if (env.cli.NArg() > 0) return IncorrectUsage();
  return RunPageLoop(env.ui, T("NO_TOPICS"),
                     [&](long long page) { return FetchPage(env, *config, page); });
}

}  // namespace vn::commands
