#pragma once

#include <string_view>

#include "api/api_client.h"
#include "api/kafka_user_list.h"
#include "api/models/kafka_user.h"
#include "api/operation.h"
#include "core/result.h"

namespace vn::api {

// The Kafka user operations go through the common result handler: each answer comes back
// decoded together with its text as received (for --json). Each call writes its address and a
// curl line that repeats it to the trace log. A user name in a path is one escaped segment.

/// GET /strimzi/kafkauser: every Kafka user.
Result<Answer<KafkauserList>> ListKafkaUsers(const APIClient& api);
/// ListKafkaUsers for a table: each user handed to `visit` as the answer arrives (a logged or
/// traced answer is read whole, to be shown). False, whatever was visited, when the answer was
/// not JSON: such an answer holds no users.
Result<bool> VisitKafkaUsers(const APIClient& api, const KafkauserVisitor& visit);
/// GET /strimzi/kafkauser/{name}: one Kafka user with its ACLs.
Result<Answer<Kafkauser>> GetKafkaUser(const APIClient& api, std::string_view name);
/// POST /strimzi/ui/kafkauser: creates a Kafka user from a role and resource bindings.
Result<Answer<Kafkauser>> CreateKafkaUser(const APIClient& api, const KafkauserWithConfig& user);
/// DELETE /strimzi/kafkauser/{name}; the answer body is not read.
Status DeleteKafkaUser(const APIClient& api, std::string_view name);
/// PATCH /strimzi/kafkauser/{name}: replaces the user's authorization (its whole ACL list).
Result<Answer<Kafkauser>> ModifyKafkaUser(const APIClient& api, std::string_view name,
                                          const KafkauserPatch& patch);

}  // namespace vn::api
