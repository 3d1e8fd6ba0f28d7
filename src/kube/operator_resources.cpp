/*
 * Names the custom resources of the operator for the generic Client and picks single values out of
 * the JSON it returns. The List and Get wrappers pass the Client's result on unchanged, errors
 * included. KafkaUserCluster and GetApiVersion walk the JSON with Find and check types themselves,
 * so an object of an unexpected shape leads to empty text or an error result instead of an
 * exception.
 */
#include "kube/operator_resources.h"

#include "kube/operator_group.h"

namespace vn::kube {
namespace {

// The string at `path` in `object`, or null when a step is missing or has another type.
const nlohmann::json* Find(const nlohmann::json& object, std::initializer_list<const char*> path) {
  // The result points into object and is valid only as long as that lives. Its own type is not
  // checked, so callers test for a string, array or object before use; an empty path gives object
  // itself.
  const nlohmann::json* node = &object;
  for (const char* key : path) {
    if (!node->is_object()) return nullptr;
    auto it = node->find(key);
    if (it == node->end()) return nullptr;
    node = &*it;
  }
  return node;
}

}  // namespace

GroupVersionResource VarnisResource() {
  return {std::string(kOperatorApiGroup), std::string(kOperatorApiVersion),
          std::string(kVarnisPlural)};
}

GroupVersionResource KafkaUserResource() {
  return {std::string(kOperatorApiGroup), std::string(kOperatorApiVersion),
          std::string(kKafkaUserPlural)};
}

GroupVersionResource CustomResourceDefinitionResource() {
  return {"apiextensions.k8s.io", "v1", "customresourcedefinitions"};
}

KubeResult<std::vector<nlohmann::json>> ListVarnisInstances(Client& client,
                                                            std::string_view namespace_name) {
  return client.List(VarnisResource(), namespace_name);
}

KubeResult<nlohmann::json> GetKafkaUser(Client& client, std::string_view namespace_name,
                                        std::string_view name) {
  return client.Get(KafkaUserResource(), namespace_name, name);
}

std::string KafkaUserCluster(const nlohmann::json& kafka_user) {
  const nlohmann::json* labels = Find(kafka_user, {"metadata", "labels"});
  if (labels == nullptr || !labels->is_object()) return "";
  // The key is looked up as one member name; the dots and the slash in it are not path steps.
  auto it = labels->find(std::string(kClusterLabelKey));
  return it != labels->end() && it->is_string() ? it->get<std::string>() : "";
}

KubeResult<nlohmann::json> GetCustomResourceDefinition(Client& client, std::string_view name) {
  // Definitions are cluster-scoped, hence the empty namespace.
  return client.Get(CustomResourceDefinitionResource(), "", name);
}

KubeResult<std::string> GetApiVersion(Client& client, std::string_view crd_name) {
  auto crd = GetCustomResourceDefinition(client, crd_name);
  if (!crd) return std::unexpected(crd.error());
  // These pointers refer to memory owned by crd, which stays alive until the function returns.
  const nlohmann::json* group = Find(*crd, {"spec", "group"});
  const nlohmann::json* versions = Find(*crd, {"spec", "versions"});
  const nlohmann::json* version = nullptr;
  // front() is undefined on an empty array, so emptiness is tested first; version then stays null
  // and fails the check below.
  if (versions != nullptr && versions->is_array() && !versions->empty())
    version = Find(versions->front(), {"name"});
  if (group == nullptr || !group->is_string() || group->get<std::string>().empty() ||
      version == nullptr || !version->is_string() || version->get<std::string>().empty()) {
    KubeError error;
    error.kind = ErrorKind::kInvalidAnswer;
    error.message = "the custom resource definition \"" + std::string(crd_name) +
                    "\" has no spec.group or spec.versions[0].name";
    return std::unexpected(error);
  }
  // A group "example.com" whose first version is "v1" gives "example.com/v1".
  return group->get<std::string>() + "/" + version->get<std::string>();
}

}  // namespace vn::kube
