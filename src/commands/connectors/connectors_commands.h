#pragma once

#include "commands/common/command_env.h"

namespace vn::commands {

/// `connector-config-vexa-sink`: the sink connector configuration from the admin API, printed or
/// written as properties, JSON or a KafkaConnector resource in YAML.
Status ConnectorConfigVexaSinkCmd(CommandEnv& env);
/// `connector-config-vexa-source`: the same for the source connector.
Status ConnectorConfigVexaSourceCmd(CommandEnv& env);

}  // namespace vn::commands
