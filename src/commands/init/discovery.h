#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "kube/client.h"

namespace vn::commands::init {

/// One instance the user may connect to.
struct InstanceChoice {
  std::string name;
  std::string namespace_name;
  nlohmann::json resource;

  /// "<name> ( Namespace:<namespace> )", as the instance prompt lists it.
  std::string Text() const;
};

/// The Varnis instances of the namespaces, namespace after namespace; the first failure ends it.
kube::KubeResult<std::vector<nlohmann::json>> ListInstances(
    kube::Client& kube, const std::vector<std::string>& namespaces);

/// The instances, in list order, that the KafkaUser `username` of their namespace belongs to
/// (its cluster label names them) and that have a status. The KafkaUser is read once per
/// namespace; a missing one (or any failure to read it) belongs nowhere.
std::vector<InstanceChoice> InstancesOfUser(kube::Client& kube,
                                            const std::vector<nlohmann::json>& instances,
                                            const std::string& username);

}  // namespace vn::commands::init
