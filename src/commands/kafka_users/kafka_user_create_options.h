#pragma once

#include <string>
#include <vector>

#include "api/models/kafka_user.h"
#include "config/config.h"
#include "core/result.h"

namespace vn::commands {

/// A checked creation request: the body to send and the notices to print before sending it.
struct KafkaUserCreation {
  api::KafkauserWithConfig user;
  std::vector<std::string> notices;
};

/// Checks the creation flags of Config in order (name, authentication type, role, topic binding,
/// group binding for a consumer, schema-topic-create only for a producer, the three pattern
/// types) and builds the body: an all-flag binds `*` literally, with a notice when the single
/// name was given too. The failure's text is the first failing check's message.
Result<KafkaUserCreation> ParseCreateConfig(const config::Config& config);

}  // namespace vn::commands
