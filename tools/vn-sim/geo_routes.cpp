// The geo-replication paths of the admin API: this instance's connection description, its
// destination clusters and their geo-replicators.
#include "core/strings.h"
#include "vn-sim/body.h"
#include "vn-sim/geo_api.h"
#include "vn-sim/router.h"

namespace vn::sim {

// The handlers capture this router and run one geo function each inside state_.Read or
// state_.Write. Where a request has a body, it is parsed first, so a malformed one is answered
// without entering state_. The Args entries follow the {} segments of the path: args[0] is the
// destination id and args[1] the flow or connector name.
void Router::AddGeoReplicationRoutes() {
  using Args = std::vector<std::string>;
  // Answering it hands out the replication user's credentials, so it needs a logged-in caller
  // like every other geo-replication path.
  Add("GET", "georeplication/cluster", [this](const SimRequest& req, const Args&) {
    // Although this is a GET, it takes Write: the description may have to create and store the
    // replication password on first use.
    return JsonAnswer(
        200, state_.Write([&](ClusterData& d) { return ConnectionDescription(d, req.base_url); }));
  });
  Add("GET", "georeplication/destinationclusters", [this](const SimRequest&, const Args&) {
    return JsonAnswer(200, state_.Read([](const ClusterData& d) { return ListDestinations(d); }));
  });
  Add("POST", "georeplication/destinationclusters", [this](const SimRequest& req, const Args&) {
    auto body = ParseObjectBody(req.body);
    // Must return here, since *body below holds an object only after a successful parse.
    if (!body) return ErrorAnswer(body.error());
    return FromResult(state_.Write([&](ClusterData& d) { return AddDestination(d, *body); }), 201);
  });
  Add("GET", "georeplication/destinationclusters/{}", [this](const SimRequest&, const Args& args) {
    return FromResult(
        state_.Read([&](const ClusterData& d) { return DestinationDetail(d, args[0]); }));
  });
  Add("DELETE", "georeplication/destinationclusters/{}",
      [this](const SimRequest& req, const Args& args) {
        // A missing parameter becomes "" and so means no force, as does a value like "1"; only the
        // word true sets it.
        bool force = EqualFold(req.Param("force").value_or(""), "true");
        return FromStatus(
            state_.Write([&](ClusterData& d) { return RemoveDestination(d, args[0], force); }),
            204);
      });
  Add("POST", "georeplication/destinationclusters/{}/georeplicators",
      [this](const SimRequest& req, const Args& args) {
        auto body = ParseObjectBody(req.body);
        if (!body) return ErrorAnswer(body.error());
        return FromResult(
            state_.Write([&](ClusterData& d) { return CreateReplicator(d, args[0], *body); }), 201);
      });
  Add("PUT", "georeplication/destinationclusters/{}/georeplicators/{}/status",
      [this](const SimRequest& req, const Args& args) {
        auto body = ParseObjectBody(req.body);
        if (!body) return ErrorAnswer(body.error());
        return FromStatus(state_.Write([&](ClusterData& d) {
          // args[1] may be a flow name or a full connector name; SetReplicatorStatus tells them
          // apart, not the route.
          return SetReplicatorStatus(d, args[0], args[1], *body);
        }),
                          202);
      });
  Add("PATCH", "georeplication/destinationclusters/{}/georeplicators/{}/topics",
      [this](const SimRequest& req, const Args& args) {
        auto body = ParseObjectBody(req.body);
        if (!body) return ErrorAnswer(body.error());
        return FromStatus(state_.Write([&](ClusterData& d) {
          // Both args are needed because flow names are looked up within one destination.
          return UpdateReplicatorTopics(d, args[0], args[1], *body);
        }),
                          200);
      });
  Add("DELETE", "georeplication/destinationclusters/{}/georeplicators/{}",
      [this](const SimRequest&, const Args& args) {
        return FromStatus(
            state_.Write([&](ClusterData& d) { return DeleteReplicator(d, args[0], args[1]); }),
            204);
      });
}

}  // namespace vn::sim
