/*
 * Converts the cluster answer between JSON and its record, whose brokers and parameters have
 * converters of their own.
 */
#include "api/models/cluster.h"

#include "api/models/json_members.h"

namespace vn::api {

void from_json(const nlohmann::json& json, ClusterDetail& cluster) {
  ReadMember(json, "id", cluster.id);
  ReadMember(json, "controller", cluster.controller);
  ReadMember(json, "brokers", cluster.brokers);
  ReadMember(json, "configs", cluster.configs);
}

void to_json(nlohmann::ordered_json& json, const ClusterDetail& cluster) {
  // Starting from an explicit object makes a cluster without content come out as {} and not as
  // null.
  json = nlohmann::ordered_json::object();
  WriteUnlessEmpty(json, "id", cluster.id);
  WriteUnlessEmpty(json, "controller", cluster.controller);
  WriteUnlessEmpty(json, "brokers", cluster.brokers);
  WriteUnlessEmpty(json, "configs", cluster.configs);
}

}  // namespace vn::api
