#include <string>

#include "api/topics_api.h"
#include "commands/common/page_loop.h"
#include "commands/topics/topic_style.h"
#include "commands/topics/topics_commands.h"
#include "i18n/i18n.h"

namespace vn::commands {

void TopicsCmd(CommandEnv& env) {
  std::optional<config::Config> config = LoadConfig(env);
  if (!config) return;
  if (env.cli.NArg() > 0) {
    ReportIncorrectUsage(env);
    return;
  }
  std::string ready_message = "Topic is Ready";
  RunListing<api::TopicList>(
      env.ui, config->Json, T("NO_TOPICS"),
      [&](long long page) {
        return api::Topics(env.api, config->Json, config->Internal, config->Filter, page);
      },
      [&](api::TopicList& topics, long long) {
        ui::Table table = env.ui.Table(
            {T("Name"), T("Partition Count"), T("Replication Factor"), T("Status"), T("Message")});
        for (api::TopicInfo& topic : topics) {
          const std::string& message =
              topic.status.state == "Ready" ? ready_message : topic.status.message;
          table.Add({topic.name, std::to_string(topic.partition_count),
                     std::to_string(topic.replication_factor),
                     ColoredTopicState(topic.status.state), message});
          // The row is stored by the table; the record's texts are not needed any more.
          topic = api::TopicInfo{};
        }
        table.Print();
      });
}

}  // namespace vn::commands
