/*
 * Builds the geo-replication requests on one collection path and hands them to the shared Call and
 * CallNoResult helpers, which send them and report the outcome. Requests for a single destination
 * get their path from DestinationPath, and both ways of adding one end in AddDestination. Errors
 * are passed to the caller unchanged.
 */
#include "api/geo_clusters_api.h"

#include "rest/request.h"
#include "rest/url_query.h"

namespace vn::api {

namespace {

constexpr std::string_view kDestinations = "/georeplication/destinationclusters";

// The id is caller's text, so it is escaped before it joins the path.
std::string DestinationPath(std::string_view cluster_id) {
  return std::string(kDestinations) + "/" + rest::PathEscape(cluster_id);
}

// Both ways of adding a destination answer with its details, of which only the id is kept.
Result<Answer<std::string>> AddDestination(const APIClient& api, const rest::Request& request,
                                           bool json) {
  auto added = Call<GeoClusterDetail>(api, request, json);
  if (!added) return Fail(added.error());
  // The answer text moves along with the id, so a caller that asked for JSON still gets the full
  // details.
  return Answer<std::string>{std::move(added->value.id), std::move(added->json)};
}

}  // namespace

Result<Answer<GeoClusterList>> GeoClusters(const APIClient& api, bool json) {
  return Call<GeoClusterList>(api, rest::GetRequest(api.Url(kDestinations)), json);
}

Result<Answer<GeoClusterDetail>> GetGeoCluster(const APIClient& api, std::string_view cluster_id,
                                               bool json) {
  return Call<GeoClusterDetail>(api, rest::GetRequest(api.Url(DestinationPath(cluster_id))), json);
}

Status StreamGeoClusterJson(const APIClient& api, std::string_view cluster_id,
                            rest::BodySink sink) {
  // The sink is moved into the request, which makes it good for this one call.
  return CallNoResult(
      api, rest::GetRequest(api.Url(DestinationPath(cluster_id))).BodyTo(std::move(sink)));
}

Result<Answer<std::string>> AddGeoCluster(const APIClient& api, const std::string& name,
                                          const std::string& api_address,
                                          const std::string& api_key, bool skip_ssl_validation,
                                          bool json) {
  // Filled by position: the order must match the fields of GeoClusterAdd, and swapping two of the
  // strings would still compile.
  GeoClusterAdd body{name, api_address, api_key, skip_ssl_validation};
  // The body holds the destination's API key.
  return AddDestination(
      api, rest::PostRequest(api.Url(kDestinations)).CredentialBody().JsonBody(body), json);
}

Result<Answer<std::string>> AddGeoClusterConn(const APIClient& api, GeoClusterAddConn add,
                                              bool skip_ssl_validation, bool json) {
  // `add` is this function's own copy, so whatever flag the description carried is replaced
  // without touching the caller's object.
  add.skip_ssl_validation = skip_ssl_validation;
  // The body holds the destination's credentials.
  return AddDestination(
      api, rest::PostRequest(api.Url(kDestinations)).CredentialBody().JsonBody(add), json);
}

Status RemoveGeoCluster(const APIClient& api, std::string_view cluster_id, bool force) {
  rest::Request request = rest::DeleteRequest(api.Url(DestinationPath(cluster_id)));
  // Without `force` the parameter is left out altogether, not sent as false.
  if (force) request.Query("force", "true");
  return CallNoResult(api, request);
}

Result<std::string> GetGeoClusterConn(const APIClient& api) {
  // Taken as bytes: the description is passed on, Base64-encoded, exactly as the server wrote it.
  auto answer = Call<std::string>(api, rest::GetRequest(api.Url("/georeplication/cluster")), true);
  if (!answer) return Fail(answer.error());
  // The `true` passed to Call asks for the answer text, so the result is taken from `json` and the
  // string value is ignored.
  return std::move(answer->json);
}

}  // namespace vn::api
