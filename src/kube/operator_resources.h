#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "kube/client.h"

namespace vn::kube {

/// The Varnis instance custom resource (kind Varnis).
GroupVersionResource VarnisResource();
/// The KafkaUser custom resource.
GroupVersionResource KafkaUserResource();
/// CustomResourceDefinitions (apiextensions.k8s.io/v1).
GroupVersionResource CustomResourceDefinitionResource();

/// The Varnis instances of one namespace, as listed.
KubeResult<std::vector<nlohmann::json>> ListVarnisInstances(Client& client,
                                                            std::string_view namespace_name);
/// One KafkaUser by namespace and name.
KubeResult<nlohmann::json> GetKafkaUser(Client& client, std::string_view namespace_name,
                                        std::string_view name);
/// The instance a KafkaUser belongs to: its cluster label, or empty text when it has none.
std::string KafkaUserCluster(const nlohmann::json& kafka_user);
/// One CustomResourceDefinition by name.
KubeResult<nlohmann::json> GetCustomResourceDefinition(Client& client, std::string_view name);

/// "<group>/<version>" of a custom resource: `spec.group` of its definition joined with the name
/// of the first entry of `spec.versions`. A definition without them is a kInvalidAnswer error.
KubeResult<std::string> GetApiVersion(Client& client, std::string_view crd_name);

}  // namespace vn::kube
