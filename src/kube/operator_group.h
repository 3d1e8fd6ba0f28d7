#pragma once

#include <string_view>

namespace vn::kube {

/// The API group of the Varnis operator: its custom resources, the cluster label of a KafkaUser
/// and the Kafka connector resource definition all live under it.
inline constexpr std::string_view kOperatorApiGroup = "varnis.mavrel.com";
/// The version of the operator's custom resources that the plug-in reads.
inline constexpr std::string_view kOperatorApiVersion = "v1beta2";
/// Plural resource names of the Varnis instance and KafkaUser custom resources.
inline constexpr std::string_view kVarnisPlural = "varnis";
inline constexpr std::string_view kKafkaUserPlural = "kafkausers";
/// The KafkaUser label whose value names the instance the user belongs to.
inline constexpr std::string_view kClusterLabelKey = "varnis.mavrel.com/cluster";
/// Name of the custom resource definition of the Kafka connector resource.
inline constexpr std::string_view kKafkaConnectorCrdName = "kafkaconnectors.varnis.mavrel.com";

}  // namespace vn::kube
