#pragma once

#include "commands/common/command_env.h"

namespace vn::commands {

/// `topics`: the topic list, page by page, with the state of each topic's resource.
void TopicsCmd(CommandEnv& env);
/// `topic`: one topic with its partitions (in-sync replicas coloured by health) and configuration.
void TopicCmd(CommandEnv& env);

}  // namespace vn::commands
