/*
 * Sends admin requests for ACLs, the cluster and its brokers to a simulated cluster and compares
 * the replies with its starting data. Each test creates its own fixture and only reads from it.
 * JSON objects are compared regardless of key order but arrays element by element, so the order of
 * listed entries is part of what is checked.
 */
#include <gtest/gtest.h>

#include "sim/sim_fixture.h"

namespace vn::sim::testing {
namespace {

using nlohmann::json;

// "type:name:pattern principal operation permission" per binding, for compact expectations.
std::vector<std::string> Bindings(const Reply& reply) {
  // Keeps the order of the reply, so the expected lists check sorting as well. The host is left
  // out of the text; RecordShape compares it for one binding.
  std::vector<std::string> out;
  for (const json& binding : reply.json()) {
    const json& p = binding["pattern"];
    const json& e = binding["entry"];
    out.push_back(p["resource_type"].get<std::string>() + ":" + p["name"].get<std::string>() + ":" +
                  p["pattern_type"].get<std::string>() + " " + e["principal"].get<std::string>() +
                  " " + e["operation"].get<std::string>() + " " +
                  e["permission_type"].get<std::string>());
  }
  return out;
}

TEST(AclsTest, RecordShape) {
  SimFixture sim;
  json first = sim.Get("/admin/acls?page=1&per_page=1").json();
  EXPECT_EQ(first, json::parse(R"([{"pattern":{"resource_type":"cluster","name":"kafka-cluster",
      "pattern_type":"literal"},"entry":{"principal":"User:admin","host":"*","operation":"alter",
      "permission_type":"allow"}}])"));
}

TEST(AclsTest, Filters) {
  SimFixture sim;
  using List = std::vector<std::string>;
  struct Case {
    std::string query;
    List bindings;
  };
  // Filters combine, so a binding has to satisfy each one given. A name without a pattern type
  // finds literal and prefixed patterns of exactly that name. With match, the name is a concrete
  // resource: orders-enriched is covered by the literal * and by the prefix orders, but not by the
  // literal orders. TOPIC shows that case does not matter, and a filter that finds nothing gives
  // an empty list with status 200.
  for (const Case& c : {
           Case{"resource_type=cluster",
                {"cluster:kafka-cluster:literal User:admin alter allow",
                 "cluster:kafka-cluster:literal User:admin describe allow",
                 "cluster:kafka-cluster:literal User:orders-app idempotent_write allow"}},
           {"resource_type=topic&resource_name=orders",
            {"topic:orders:literal User:orders-app read allow",
             "topic:orders:literal User:orders-app write allow",
             "topic:orders:prefixed User:analytics read allow"}},
           {"resource_type=topic&resource_name=orders&resource_pattern_type=literal",
            {"topic:orders:literal User:orders-app read allow",
             "topic:orders:literal User:orders-app write allow"}},
           // match: everything that applies to the topic orders-enriched.
           {"resource_type=topic&resource_name=orders-enriched&resource_pattern_type=match",
            {"topic:*:literal User:admin all allow",
             "topic:orders:prefixed User:analytics read allow"}},
           {"resource_type=group&resource_name=payments-service&resource_pattern_type=match",
            {"group:*:literal User:admin all allow",
             "group:payments-:prefixed User:payments-app read allow"}},
           {"principal=User%3Aguest", {"topic:payments:literal User:guest read deny"}},
           {"resource_type=transactional_id&principal=User%3Aorders-app",
            {"transactional_id:orders-tx-:prefixed User:orders-app describe allow",
             "transactional_id:orders-tx-:prefixed User:orders-app write allow"}},
           {"resource_type=TOPIC&permission_type=deny",
            {"topic:payments:literal User:guest read deny"}},
           {"resource_type=delegation_token", {}},
       }) {
    SCOPED_TRACE(c.query);
    // No page size is given, so each expected list has to fit on one page of the default size.
    Reply reply = sim.Get("/admin/acls?page=1&" + c.query);
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(Bindings(reply), c.bindings);
  }
  // An unknown filter value is an error that lists the accepted ones, not a filter that matches
  // nothing.
  Reply bad = sim.Get("/admin/acls?resource_type=table");
  EXPECT_EQ(bad.status, 400);
  EXPECT_EQ(bad.message(),
            "Invalid resource_type 'table'. Valid values are: any, topic, group, cluster, "
            "transactional_id, delegation_token, user.");
  EXPECT_EQ(sim.Get("/admin/acls?resource_pattern_type=exact").status, 400);
}

TEST(AclsTest, Paging) {
  SimFixture sim;
  Reply page = sim.Get("/admin/acls?page=2&per_page=5");
  EXPECT_EQ(page.json().size(), 5u);
  // With five bindings per page, a last page of 4 means the starting data holds 16 to 20 bindings;
  // adding or removing some can break this.
  EXPECT_NE(page.header("Link").find("/admin/acls?page=4&per_page=5>; rel=\"last\""),
            std::string::npos);
}

TEST(ClusterTest, ClusterAndBrokers) {
  SimFixture sim;
  json cluster = sim.Get("/admin/cluster").json();
  EXPECT_EQ(cluster["id"], "Wq3mX9tKQ2yR7bLcV5pNfA");
  EXPECT_EQ(cluster["controller"]["id"], 0);
  ASSERT_EQ(cluster["brokers"].size(), 3u);
  EXPECT_EQ(cluster["brokers"][1],
            json::parse(R"({"id":1,"host":"demo-kafka-1.demo-kafka-brokers.vn-demo.svc",
                            "port":9092,"rack":"zone-b"})"));
  // The first entry is a cluster-wide dynamic default, so it is reported with is_default false.
  EXPECT_EQ(cluster["configs"][0], json::parse(R"({"name":"log.cleaner.threads","value":"2",
              "source":"DYNAMIC_DEFAULT_BROKER_CONFIG","is_default":false,"is_sensitive":false,
              "is_read_only":false})"));

  json broker = sim.Get("/admin/brokers/2").json();
  EXPECT_EQ(broker["id"], 2);
  EXPECT_EQ(broker["rack"], "zone-c");
  // The loop would also pass if the setting were absent, so the flag proves that it was seen.
  bool has_io_threads = false;
  for (const json& config : broker["configs"]) {
    // The broker's own record lists only settings that differ from the built-in defaults. Here
    // num.io.threads is 16 through a dynamic override on broker 2, while broker 0 in the next test
    // still has the default 8.
    EXPECT_NE(config["source"], "DEFAULT_CONFIG");
    if (config["name"] == "num.io.threads") {
      has_io_threads = true;
      EXPECT_EQ(config["value"], "16");
      EXPECT_EQ(config["source"], "DYNAMIC_BROKER_CONFIG");
    }
  }
  EXPECT_TRUE(has_io_threads);

  struct Case {
    std::string path;
    int status;
    std::string message;
  };
  // 7 is a valid number but no such broker exists, hence 404; abc cannot be an id at all, hence
  // 400. The configs path makes the same check for a missing broker.
  for (const Case& c : {Case{"/admin/brokers/7", 404, "Broker 7 not found."},
                        {"/admin/brokers/abc", 400, "The broker id 'abc' is not a number."},
                        {"/admin/brokers/7/configs", 404, "Broker 7 not found."}}) {
    Reply reply = sim.Get(c.path);
    EXPECT_EQ(reply.status, c.status);
    EXPECT_EQ(reply.message(), c.message);
  }
}

TEST(ClusterTest, BrokerConfigsFilterAndVerbose) {
  SimFixture sim;
  // The filter decodes to num.* and selects by wildcard. Without verbose, the source and
  // is_read_only fields are left out.
  EXPECT_EQ(sim.Get("/admin/brokers/0/configs?config_filter=num.%2A").json(), json::parse(R"([
              {"name":"num.io.threads","value":"8","is_default":true,"is_sensitive":false},
              {"name":"num.network.threads","value":"3","is_default":true,"is_sensitive":false},
              {"name":"num.partitions","value":"1","is_default":true,"is_sensitive":false}])"));
  EXPECT_EQ(sim.Get("/admin/brokers/0/configs?config_filter=%2Fssl%5C.keystore.%2A%2F&verbose=true")
                .json(),
            json::parse(R"([{"name":"ssl.keystore.password","source":"STATIC_BROKER_CONFIG",
              "is_default":false,"is_sensitive":true,"is_read_only":false}])"));
  // A filter without a wildcard returns the entry of that name. It is not a default and yet is
  // read-only, so the two flags vary independently.
  EXPECT_EQ(sim.Get("/admin/brokers/0/configs?config_filter=broker.id&verbose=true").json(),
            json::parse(R"([{"name":"broker.id","value":"0","source":"STATIC_BROKER_CONFIG",
              "is_default":false,"is_sensitive":false,"is_read_only":true}])"));
}

}  // namespace
}  // namespace vn::sim::testing
