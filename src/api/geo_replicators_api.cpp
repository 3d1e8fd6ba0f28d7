/*
 * Builds the REST calls that create, change and delete geo-replicators beneath one destination
 * cluster. The two path helpers nest, so every call starts from the same escaped prefix, and Call
 * or CallNoResult then sends the finished request. Creation and the topic update read their topics
 * text through one shared splitter, so a text means the same names in both.
 */
#include "api/geo_replicators_api.h"

#include "core/strings.h"
#include "rest/request.h"
#include "rest/url_query.h"

namespace vn::api {

namespace {

// The id is escaped before joining, so an id holding a slash stays one path segment.
std::string ReplicatorsPath(std::string_view cluster_id) {
  return "/georeplication/destinationclusters/" + rest::PathEscape(cluster_id) + "/georeplicators";
}

std::string ReplicatorPath(std::string_view cluster_id, std::string_view name) {
  return ReplicatorsPath(cluster_id) + "/" + rest::PathEscape(name);
}

}  // namespace

// "a, b," gives three names: "a", " b" with its blank, and an empty one.
std::vector<std::string> SplitGeoReplicatorTopics(std::string_view topics) {
  return Split(topics, ",");
}

Result<Answer<GeoReplicatorDetail>> CreateGeoReplicator(const APIClient& api,
                                                        std::string_view cluster_id,
                                                        std::string_view topics,
                                                        const std::string& prefix,
                                                        const std::string& from, bool json) {
  GeoReplicatorAdd body{.georeplicated_topic_prefix = prefix, .initial_consumer_offset = from};
  // The split result is a temporary that lives until the loop ends, so its strings can be moved
  // out. Each name gets a record of its own here, while the topic update hands over the split list
  // as it is.
  for (std::string& topic : SplitGeoReplicatorTopics(topics)) {
    body.topics.push_back({std::move(topic)});
  }
  return Call<GeoReplicatorDetail>(
      api, rest::PostRequest(api.Url(ReplicatorsPath(cluster_id))).JsonBody(body), json);
}

Status UpdateGeoReplicatorStatus(const APIClient& api, std::string_view cluster_id,
                                 std::string_view name, const std::string& status) {
  GeoReplicatorStatus body{status};
  return CallNoResult(
      api, rest::PutRequest(api.Url(ReplicatorPath(cluster_id, name) + "/status")).JsonBody(body));
}

Status UpdateGeoReplicatorTopics(const APIClient& api, std::string_view cluster_id,
                                 std::string_view name, const std::string& operation,
                                 std::string_view topics) {
  GeoReplicatorTopicsUpdate body{operation, SplitGeoReplicatorTopics(topics)};
  return CallNoResult(
      api,
      rest::PatchRequest(api.Url(ReplicatorPath(cluster_id, name) + "/topics")).JsonBody(body));
}

Status DeleteGeoReplicator(const APIClient& api, std::string_view cluster_id,
                           std::string_view name) {
  return CallNoResult(api, rest::DeleteRequest(api.Url(ReplicatorPath(cluster_id, name))));
}

}  // namespace vn::api
