#include "commands/bindings.h"

#include "commands/cluster/cluster_commands.h"
#include "commands/topics/topics_commands.h"

namespace vn::commands {

const std::map<std::string, Operation, std::less<>>& GetCommandActionBindings() {
  // One row per command: name -> family operation.
  static const std::map<std::string, Operation, std::less<>> bindings = {
      {"cluster", ClusterCmd},
      {"cluster-config", ClusterConfigCmd},
      {"broker", BrokerCmd},
      {"broker-config", BrokerConfigCmd},
      {"topics", TopicsCmd},
      {"topic", TopicCmd},
  };
  return bindings;
}

}  // namespace vn::commands
