/*
 * Follows geo-replication through its life: an instance describes itself, that description is
 * registered as a destination, a flow of topics is created there, its connectors are paused and
 * resumed, and flow and destination are removed again. The simulator answers as its own
 * destination in the main test, so no second instance is needed. The steps of a test share one
 * simulator and build on each other's state, so their order matters. Other tests cover
 * registration by API key, forced removal, refused requests that must leave the state alone, and
 * the need for credentials.
 */
#include <gtest/gtest.h>

#include "sim/sim_fixture.h"

namespace vn::sim::testing {
namespace {

using nlohmann::json;

constexpr char kDestinations[] = "/georeplication/destinationclusters";
// The origin reported for flows and connectors, compared as one text, so the order of the brokers
// counts too.
constexpr char kServers[] =
    "demo-kafka-0.demo-kafka-brokers.vn-demo.svc:9092,"
    "demo-kafka-1.demo-kafka-brokers.vn-demo.svc:9092,"
    "demo-kafka-2.demo-kafka-brokers.vn-demo.svc:9092";

// The connectors of the flow `name` as the destination lists them, with their statuses and the
// topics of the source connector.
json Connectors(const std::string& name, const std::string& source, const std::string& checkpoint,
                const std::string& heartbeat, const json& topics) {
  // One flow stands for three connectors, named after the flow with a suffix. The topics belong to
  // the source connector alone.
  json source_connector = {{"name", name + ".MirrorSourceConnector"},
                           {"status", source},
                           {"origin_bootstrap_servers", kServers}};
  // An empty list leaves the member out instead of expecting an empty array.
  if (!topics.empty()) source_connector["topics"] = topics;
  return json::array({source_connector,
                      {{"name", name + ".MirrorCheckpointConnector"},
                       {"status", checkpoint},
                       {"origin_bootstrap_servers", kServers}},
                      {{"name", name + ".MirrorHeartbeatConnector"},
                       {"status", heartbeat},
                       {"origin_bootstrap_servers", kServers}}});
}

json Topic(const std::string& origin, const std::string& destination) {
  return {{"origin_topic_name", origin}, {"destination_topic_name", destination}};
}

TEST(GeoTest, RoundTripFromConnectToRemove) {
  SimFixture sim;
  // The description this instance gives for itself, with a replication user made for it.
  Reply connect = sim.Get("/georeplication/cluster");
  ASSERT_EQ(connect.status, 200);
  json description = connect.json();
  // The address is the simulator's own, so posting this description below makes the instance a
  // destination of itself.
  EXPECT_EQ(description["api_address"], sim.url());
  EXPECT_EQ(description["auth"], "scram-sha-512");
  EXPECT_EQ(description["scram_sha_512_username"], "georeplication");
  std::string password = description["scram_sha_512_password"];
  EXPECT_EQ(password.size(), 24u);
  EXPECT_EQ(sim.Get("/georeplication/cluster").json(), description);  // the same user each time
  std::vector<std::string> members;
  // ordered_json keeps the members as they were sent, while plain json sorts them by name, and the
  // order is what is checked here. The parsed value has a name of its own because items() refers
  // to it during the loop and must not outlive it.
  const auto ordered = nlohmann::ordered_json::parse(connect.body);
  for (const auto& [key, value] : ordered.items()) members.push_back(key);
  EXPECT_EQ(members,
            (std::vector<std::string>{"api_address", "api_cert", "auth", "scram_sha_512_username",
                                      "scram_sha_512_password", "tls_cert", "tls_key"}));

  json add = description;
  add["skip_ssl_validation"] = true;
  // The id is made from the host and port of the address, joined by a hyphen; the later paths need
  // it.
  const std::string id = "127.0.0.1-" + std::to_string(sim.port());
  Reply added = sim.Send("POST", kDestinations, add.dump());
  EXPECT_EQ(added.status, 201);
  // With no name given the id serves as the name. The exact comparison also proves that the answer
  // does not repeat the user, password or certificates that were sent.
  EXPECT_EQ(
      added.json(),
      (json{{"name", id}, {"id", id}, {"api_address", sim.url()}, {"skip_ssl_validation", true}}));
  // The same destination cannot be added twice, and the list below still holds it once.
  EXPECT_EQ(sim.Send("POST", kDestinations, add.dump()).status, 409);
  EXPECT_EQ(sim.Get(kDestinations).json(), json::array({id}));

  const std::string destination = std::string(kDestinations) + "/" + id;
  const std::string flows = destination + "/georeplicators";
  Reply created = sim.Send("POST", flows,
                           R"({"topics":[{"name":"orders"},{"name":"events"}],)"
                           R"("initial_consumer_offset":"Latest"})");
  EXPECT_EQ(created.status, 201);
  // The name of a flow follows from its destination, which leaves room for one flow there.
  const std::string flow = "georep-" + id;
  EXPECT_EQ(
      created.json(),
      (json{{"name", flow},
            {"status", "RUNNING"},
            {"origin_bootstrap_servers", kServers},
            {"topics", {Topic("orders", "origin.orders"), Topic("events", "origin.events")}}}));
  // This topic is not yet replicated, so the 409 comes from the flow that already exists. Further
  // topics are added by PATCH instead.
  EXPECT_EQ(sim.Send("POST", flows, R"({"topics":[{"name":"orders.dlq"}]})").status, 409);

  // Pause the flow, resume one connector; a restart changes no status.
  EXPECT_EQ(sim.Send("PUT", flows + "/" + flow + "/status", R"({"status":"PAUSED"})").status, 202);
  // The name in the path can be the flow, which changes the three connectors together, or one
  // connector, which changes that one alone.
  EXPECT_EQ(sim.Send("PUT", flows + "/" + flow + ".MirrorCheckpointConnector/status",
                     R"({"status":"RUNNING"})")
                .status,
            202);
  // RESTART is accepted but is an action and not a state: the source connector is still PAUSED in
  // the detail below.
  EXPECT_EQ(sim.Send("PUT", flows + "/" + flow + ".MirrorSourceConnector/status",
                     R"({"status":"RESTART"})")
                .status,
            202);
  EXPECT_EQ(sim.Send("PATCH", flows + "/" + flow + "/topics",
                     R"({"operation":"ADD","topics":["orders.dlq"]})")
                .status,
            200);
  // After this the flow has gone from orders, events to events, orders.dlq: added topics go to the
  // end and the others keep their order.
  EXPECT_EQ(sim.Send("PATCH", flows + "/" + flow + "/topics",
                     R"({"operation":"REMOVE","topics":["orders"]})")
                .status,
            200);
  json detail = sim.Get(destination).json();
  // The statuses add up from the steps above: all three were paused, the checkpoint connector was
  // resumed, and the restart left the source as it was.
  EXPECT_EQ(detail["georeplicators"], Connectors(flow, "PAUSED", "RUNNING", "PAUSED",
                                                 {Topic("events", "origin.events"),
                                                  Topic("orders.dlq", "origin.orders.dlq")}));

  // A status for the whole flow also reaches connectors that had been set one by one, so the three
  // are RUNNING again.
  EXPECT_EQ(sim.Send("PUT", flows + "/" + flow + "/status", R"({"status":"RUNNING"})").status, 202);
  EXPECT_EQ(
      sim.Get(destination).json()["georeplicators"],
      Connectors(flow, "RUNNING", "RUNNING", "RUNNING",
                 {Topic("events", "origin.events"), Topic("orders.dlq", "origin.orders.dlq")}));

  // A destination with a flow stays unless forced; without it, it goes.
  Reply kept = sim.Send("DELETE", destination);
  EXPECT_EQ(kept.status, 409);
  EXPECT_EQ(sim.Send("DELETE", flows + "/" + flow).status, 204);
  // Without a flow the member is absent and not an empty array, so a reader has to check for it.
  EXPECT_FALSE(sim.Get(destination).json().contains("georeplicators"));
  EXPECT_EQ(sim.Send("DELETE", destination).status, 204);
  EXPECT_EQ(sim.Get(kDestinations).json(), json::array());
  EXPECT_EQ(sim.Get(destination).status, 404);
}

TEST(GeoTest, RestApiFormAndForcedRemoval) {
  SimFixture sim;
  // This form logs in with an API key and names the destination itself. The key is not part of the
  // answer.
  Reply added = sim.Send("POST", kDestinations,
                         R"({"name":"paris","api_address":"HTTPS://Paris.example:9443/api",)"
                         R"("api_key":"k1"})");
  EXPECT_EQ(added.status, 201);
  // The id takes the host in lower case and the port and drops scheme and path, while the address
  // is given back exactly as it was sent. The given name does not change the id, so the paths
  // below use the id and not paris.
  EXPECT_EQ(added.json(), (json{{"name", "paris"},
                                {"id", "paris.example-9443"},
                                {"api_address", "HTTPS://Paris.example:9443/api"}}));
  const std::string flows = std::string(kDestinations) + "/paris.example-9443/georeplicators";
  // A given prefix takes the place of the default "origin.", so orders becomes eu.orders.
  ASSERT_EQ(sim.Send("POST", flows,
                     R"({"topics":[{"name":"orders"}],)"
                     R"("georeplicated_topic_prefix":"eu."})")
                .json()["topics"],
            json::array({Topic("orders", "eu.orders")}));
  // The flow created above still exists. Without force=true that gives 409, as the round trip
  // shows.
  EXPECT_EQ(
      sim.Send("DELETE", std::string(kDestinations) + "/paris.example-9443?force=true").status,
      204);
  EXPECT_EQ(sim.Get(kDestinations).json(), json::array());
}

TEST(GeoTest, RefusedRequestsChangeNothing) {
  SimFixture sim;
  // The address has no port, so the id is just the host, d, and the flow is georep-d.
  ASSERT_EQ(
      sim.Send("POST", kDestinations, R"({"name":"d","api_address":"https://d","api_key":"k"})")
          .status,
      201);
  const std::string flows = std::string(kDestinations) + "/d/georeplicators";
  ASSERT_EQ(sim.Send("POST", flows, R"({"topics":[{"name":"orders"}]})").status, 201);
  // A snapshot of the text, compared after all the rows have run.
  const std::string before = sim.Get(std::string(kDestinations) + "/d").body;
  struct Case {
    std::string method;
    std::string path;
    std::string body;
    int status;
  };
  // The rows hit one simulator in turn. Two of the ADD rows start with the valid topic events
  // followed by a bad one, so they show that a list is taken as a whole or not at all: had events
  // been added, the snapshot would differ. A malformed value such as the lower-case "paused" gives
  // 400, an unknown name 404, and a topic that is already replicated 409.
  const Case cases[] = {
      {"POST", kDestinations, R"({"api_address":"ftp://x","api_key":"k"})", 400},
      {"POST", kDestinations, R"({"api_address":"https://x","api_key":"k","extra":1})", 400},
      {"POST", kDestinations, R"({"api_address":"https://x","auth":"scram-sha-512"})", 400},
      {"POST", std::string(kDestinations) + "/nope/georeplicators",
       R"({"topics":[{"name":"orders"}]})", 404},
      {"PUT", flows + "/georep-d/status", R"({"status":"paused"})", 400},
      {"PUT", flows + "/other/status", R"({"status":"PAUSED"})", 404},
      {"PATCH", flows + "/georep-d/topics", R"({"operation":"ADD","topics":["events",""]})", 400},
      {"PATCH", flows + "/georep-d/topics", R"({"operation":"ADD","topics":["events","nope"]})",
       404},
      {"PATCH", flows + "/georep-d/topics", R"({"operation":"ADD","topics":["orders"]})", 409},
      {"PATCH", flows + "/georep-d/topics", R"({"operation":"REMOVE","topics":["events"]})", 404},
      {"PATCH", flows + "/georep-d/topics", R"({"operation":"MOVE","topics":["events"]})", 400},
      {"DELETE", flows + "/other", "", 404},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method + " " + c.path + " " + c.body);
    Reply reply = sim.Send(c.method, c.path, c.body);
    EXPECT_EQ(reply.status, c.status);
    EXPECT_FALSE(reply.message().empty());
  }
  // One comparison at the end is enough, because a change made by any row would still show.
  EXPECT_EQ(sim.Get(std::string(kDestinations) + "/d").body, before);
  EXPECT_EQ(sim.Get(kDestinations).json(), json::array({"d"}));
}

TEST(GeoTest, EveryPathNeedsCredentials) {
  SimFixture sim;
  for (const char* path : {"/georeplication/cluster", "/georeplication/destinationclusters"}) {
    SCOPED_TRACE(path);
    // An empty authorization must be refused before any of the instance's own replication
    // credentials are shown.
    EXPECT_EQ(sim.GetWithAuthorization(path, "").status, 401);
  }
}

}  // namespace
}  // namespace vn::sim::testing
