#pragma once

#include "commands/common/command_env.h"

namespace vn::commands {

/// `topics`: the topic list, page by page, with the state of each topic's resource.
Status TopicsCmd(CommandEnv& env);
/// `topic`: one topic with its partitions (in-sync replicas coloured by health) and configuration.
Status TopicCmd(CommandEnv& env);

}  // namespace vn::commands
