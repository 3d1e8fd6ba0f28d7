#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "api/models/json_members.h"
#include "core/result.h"

namespace vn::api {

/// One topic a geo-replicator copies: its name on the origin and on the destination.
struct GeoReplicatorTopicDetail {
  std::string origin_topic_name;
  std::string destination_topic_name;

  static constexpr auto kJsonFields = std::tuple{
      UnlessEmpty("origin_topic_name", &GeoReplicatorTopicDetail::origin_topic_name),
      UnlessEmpty("destination_topic_name", &GeoReplicatorTopicDetail::destination_topic_name)};

  bool operator==(const GeoReplicatorTopicDetail&) const = default;
};

/// One geo-replicator of a destination cluster (every member omitted when empty).
struct GeoReplicatorDetail {
  std::string name;
  std::string status;
  std::string origin_bootstrap_servers;
  std::vector<GeoReplicatorTopicDetail> topics;

  static constexpr auto kJsonFields = std::tuple{
      UnlessEmpty("name", &GeoReplicatorDetail::name),
      UnlessEmpty("status", &GeoReplicatorDetail::status),
      UnlessEmpty("origin_bootstrap_servers", &GeoReplicatorDetail::origin_bootstrap_servers),
      UnlessEmpty("topics", &GeoReplicatorDetail::topics)};

  bool operator==(const GeoReplicatorDetail&) const = default;
};

/// A destination cluster with its geo-replicators (every member omitted when empty).
struct GeoClusterDetail {
  std::string name;
  std::string id;
  std::string api_address;
  bool skip_ssl_validation = false;
  std::vector<GeoReplicatorDetail> georeplicators;

  static constexpr auto kJsonFields = std::tuple{
      UnlessEmpty("name", &GeoClusterDetail::name), UnlessEmpty("id", &GeoClusterDetail::id),
      UnlessEmpty("api_address", &GeoClusterDetail::api_address),
      UnlessEmpty("skip_ssl_validation", &GeoClusterDetail::skip_ssl_validation),
      UnlessEmpty("georeplicators", &GeoClusterDetail::georeplicators)};

  bool operator==(const GeoClusterDetail&) const = default;
};

/// The destination cluster ids (`GeoClusters` of the admin API, named apart from the operation).
using GeoClusterList = std::vector<std::string>;

/// The body that adds a destination by its REST API address and key.
struct GeoClusterAdd {
  std::string name;
  std::string api_address;
  std::string api_key;
  bool skip_ssl_validation = false;  // omitted when false

  bool operator==(const GeoClusterAdd&) const = default;
};

/// A cluster's connection description: what the origin needs to reach it as a destination.
/// Every member is always written.
struct GeoClusterConn {
  std::string api_address;
  std::string api_cert;
  std::string auth;
  std::string scram_sha_512_username;
  std::string scram_sha_512_password;
  std::string tls_cert;
  std::string tls_key;

  bool operator==(const GeoClusterConn&) const = default;
};

/// The body that adds a destination from its connection description: the description's members
/// at the top level, then skip_ssl_validation (omitted when false).
struct GeoClusterAddConn {
  GeoClusterConn connection;
  bool skip_ssl_validation = false;

  bool operator==(const GeoClusterAddConn&) const = default;
};

void to_json(nlohmann::ordered_json& json, const GeoClusterAdd& add);
void to_json(nlohmann::ordered_json& json, const GeoClusterAddConn& add);

/// Reads a connection description as `geo-cluster-add` takes it: the first JSON value of
/// `bytes` must be an object holding each of the seven description members as a text and
/// nothing else but an optional skip_ssl_validation switch. Anything else fails.
Result<GeoClusterAddConn> DecodeGeoClusterConn(std::string_view bytes);

}  // namespace vn::api
