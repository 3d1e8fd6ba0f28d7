/*
 * Finds the Varnis instances a Kafka user may connect to. ListInstances gathers the raw resources
 * of the given namespaces, and InstancesOfUser then keeps those whose name equals the cluster the
 * user's KafkaUser names in the same namespace. A resource without a readable name is skipped
 * instead of ending the search.
 */
#include "commands/init/discovery.h"

#include <map>

#include "kube/operator_resources.h"

namespace vn::commands::init {

namespace {

using Json = nlohmann::json;

// Empty when the resource, its metadata or the named member is absent or of the wrong kind, so
// callers need no shape checks.
std::string MetadataText(const Json& resource, const char* name) {
  if (!resource.is_object()) return {};
  auto metadata = resource.find("metadata");
  if (metadata == resource.end() || !metadata->is_object()) return {};
  auto value = metadata->find(name);
  return value != metadata->end() && value->is_string() ? value->get<std::string>() : std::string();
}

}  // namespace

std::string InstanceChoice::Text() const { return name + " ( Namespace:" + namespace_name + " )"; }

kube::KubeResult<std::vector<Json>> ListInstances(kube::Client& kube,
                                                  const std::vector<std::string>& namespaces) {
  std::vector<Json> all;
  for (const std::string& namespace_name : namespaces) {
    auto listed = kube::ListVarnisInstances(kube, namespace_name);
    if (!listed) return std::unexpected(listed.error());
    for (Json& instance : *listed) all.push_back(std::move(instance));
  }
  return all;
}

std::vector<InstanceChoice> InstancesOfUser(kube::Client& kube, const std::vector<Json>& instances,
                                            const std::string& username) {
  std::vector<InstanceChoice> choices;
  if (username.empty()) return choices;
  // The user's cluster label per namespace, asked once per namespace.
  std::map<std::string, std::string, std::less<>> clusters;
  for (const Json& instance : instances) {
    std::string name = MetadataText(instance, "name");
    std::string namespace_name = MetadataText(instance, "namespace");
    // A namespace whose user could not be read is remembered with an empty cluster, which an
    // unnamed instance would otherwise match.
    if (name.empty()) continue;
    auto known = clusters.find(namespace_name);
    if (known == clusters.end()) {
      auto user = kube::GetKafkaUser(kube, namespace_name, username);
      // A failed read is cached as well, so ten instances in one namespace still cost one request.
      known = clusters.emplace(namespace_name, user ? kube::KafkaUserCluster(*user) : "").first;
    }
    const std::string& cluster = known->second;
    auto status = instance.find("status");
    if (name != cluster || status == instance.end() || status->is_null()) continue;
    choices.push_back({std::move(name), std::move(namespace_name), instance});
  }
  return choices;
}

}  // namespace vn::commands::init
