#pragma once

#include <string>
#include <string_view>

#include "vn-sim/api_error.h"
#include "vn-sim/model.h"

namespace vn::sim {

/// GET /strimzi/kafkauser: `KafkauserListItem` records in name order.
Json ListKafkaUsers(const ClusterData& data);
/// GET /strimzi/kafkauser/{name}: the `Kafkauser` record; 404 for an unknown user.
ApiResult<Json> KafkaUserDetail(const ClusterData& data, std::string_view name);
/// POST /strimzi/ui/kafkauser with a `KafkauserWithConfig` body: a user whose ACLs follow from
/// its roles and bindings; 400 for a bad body, 409 when the name is taken.
ApiResult<Json> CreateKafkaUser(ClusterData& data, const nlohmann::json& body);
/// PATCH /strimzi/kafkauser/{name} with a `KafkauserPatch` body: the whole new ACL list (all or
/// nothing); 400 for a bad body, 404 for an unknown user.
ApiResult<Json> ModifyKafkaUser(ClusterData& data, std::string_view name,
                                const nlohmann::json& body);
/// DELETE /strimzi/kafkauser/{name}; 404 for an unknown user.
ApiResult<void> DeleteKafkaUser(ClusterData& data, std::string_view name);

/// Adds the administrator the simulator's credentials log in as, a SCRAM user allowed everything,
/// unless a Kafka user of that name exists.
void AddLoginKafkaUser(ClusterData& data, const std::string& name);

/// The Kafka users of the seed: the applications its ACL bindings name.
void SeedKafkaUsers(ClusterData& data);

}  // namespace vn::sim
