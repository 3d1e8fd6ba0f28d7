#pragma once

#include <string>
#include <vector>

#include "commands/common/command_env.h"

namespace vn::commands {

/// `cluster`: the cluster id, controller, brokers and cluster-wide dynamic configuration.
Status ClusterCmd(CommandEnv& env);
/// `cluster-config`: the default configuration parameters for brokers.
Status ClusterConfigCmd(CommandEnv& env);
/// `broker`: one broker and its configuration.
Status BrokerCmd(CommandEnv& env);
/// `broker-config`: one broker's configuration, optionally filtered and verbose.
Status BrokerConfigCmd(CommandEnv& env);

/// The broker id of `broker` and `broker-config`: the flag's value when given; otherwise the first
/// positional argument read as a decimal integer (-1 when it is not one); otherwise -1.
long long BrokerIdFrom(bool flag_given, long long flag_value, const std::vector<std::string>& args);

}  // namespace vn::commands
