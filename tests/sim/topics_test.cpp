/*
 * Drives the simulator's topic endpoints over HTTP and checks statuses, bodies and messages:
 * creating, listing, changing and deleting topics, deleting records, filters and paging. Each test
 * builds its own SimFixture, so changes do not reach another test, but the steps within one test
 * share the cluster and can depend on their order. Topics are read under /ui/topics and changed
 * under /admin/topics, so a later read confirms a change. The tables of refused requests pair a
 * body with the exact status and message and run through one loop.
 */
#include <gtest/gtest.h>

#include "sim/sim_fixture.h"

namespace vn::sim::testing {
namespace {

using nlohmann::json;

// Gives a JSON null when no config has that name. Indexing that null result with "value" or
// "source" yields null again, so a missing config shows up as a failed comparison and not as a
// crash. The detail must contain "configs", because a const lookup needs the key to exist.
json ConfigNamed(const json& detail, const std::string& name) {
  for (const json& config : detail["configs"])
    if (config["name"] == name) return config;
  return nullptr;
}

TEST(TopicsTest, CreateListShowUpdateDelete) {
  SimFixture sim;
  Reply created = sim.Send("POST", "/admin/topics",
                           R"({"name":"audit.events","partition_count":3,"replication_factor":2,)"
                           R"("configs":[{"name":"cleanup.policy","value":"delete"},)"
                           R"({"name":"retention.ms","value":"3600000"}]})");
  EXPECT_EQ(created.status, 201);
  EXPECT_EQ(created.body, "");

  // The body is compared as text, so this also fixes the order of the members and the absence of
  // any others. The filter audit* leaves only the new topic, because no seeded topic starts with
  // audit.
  Reply listed = sim.Get("/ui/topics?topic_filter=audit*&mode=cli&page=1");
  EXPECT_EQ(listed.status, 200);
  EXPECT_EQ(listed.body, R"([{"name":"audit.events","partition_count":3,"replication_factor":2,)"
                         R"("status":{"state":"Ready"}}])");

  json detail = sim.Get("/ui/topics/audit.events").json();
  EXPECT_EQ(detail["name"], "audit.events");
  EXPECT_EQ(detail["is_internal"], false);
  EXPECT_EQ(detail["partition_count"], 3);
  EXPECT_EQ(detail["replication_factor"], 2);
  ASSERT_EQ(detail["partition_summaries"].size(), 3u);
  // Partitions must come in id order. A new topic starts with all its replicas in sync and its
  // first replica as leader, which is checked by comparing the fields with each other, so the test
  // does not depend on which brokers were chosen.
  for (int i = 0; i < 3; ++i) {
    const json& partition = detail["partition_summaries"][static_cast<size_t>(i)];
    EXPECT_EQ(partition["topic_name"], "audit.events");
    EXPECT_EQ(partition["id"], i);
    EXPECT_EQ(partition["replicas"].size(), 2u);
    EXPECT_EQ(partition["in_sync_replicas"], partition["replicas"]);
    EXPECT_EQ(partition["leader"], partition["replicas"][0]);
    // An operator-based instance writes id and in_sync_replicas only.
    EXPECT_FALSE(partition.contains("partition_id"));
    EXPECT_FALSE(partition.contains("inSyncReplicas"));
  }
  EXPECT_EQ(
      ConfigNamed(detail, "retention.ms"),
      json::parse(R"({"name":"retention.ms","value":"3600000","source":"DYNAMIC_TOPIC_CONFIG",)"
                  R"("is_default":false,"is_sensitive":false,"is_read_only":false})"));
  // Defaults the brokers set are inherited with their source.
  EXPECT_EQ(ConfigNamed(detail, "min.insync.replicas")["value"], "2");
  EXPECT_EQ(ConfigNamed(detail, "min.insync.replicas")["source"], "STATIC_BROKER_CONFIG");
  EXPECT_EQ(ConfigNamed(detail, "segment.ms")["source"], "DEFAULT_CONFIG");
  EXPECT_EQ(ConfigNamed(detail, "segment.ms")["is_default"], true);

  // The count is the new total, not an increase: going from 3 to 5 adds the ids 3 and 4. The reset
  // drops the topic's own retention.ms, so the value from the next source, a dynamic broker
  // default, shows through in the next read.
  EXPECT_EQ(sim.Send("PATCH", "/admin/topics/audit.events",
                     R"({"new_total_partition_count":5,"configs":[)"
                     R"({"name":"retention.ms","reset_to_default":true},)"
                     R"({"name":"max.message.bytes","value":"2097152"}]})")
                .status,
            200);
  detail = sim.Get("/ui/topics/audit.events").json();
  EXPECT_EQ(detail["partition_count"], 5);
  EXPECT_EQ(detail["partition_summaries"][4]["id"], 4);
  EXPECT_EQ(ConfigNamed(detail, "retention.ms")["source"], "DYNAMIC_DEFAULT_BROKER_CONFIG");
  EXPECT_EQ(ConfigNamed(detail, "max.message.bytes")["value"], "2097152");

  EXPECT_EQ(sim.Send("PATCH", "/admin/topics/audit.events",
                     R"({"new_total_partition_count":5,"replica_assignments":[)"
                     R"({"id":1,"brokers":{"leader":2,"replicas":[0]}}]})")
                .status,
            400);  // the count did not grow: nothing changes
  // The same assignment is accepted once the total grows from 5 to 6, although it moves partition
  // 1, which already existed. The leader is put before the listed replicas, so leader 2 with
  // replicas [0] reads back as [2,0].
  EXPECT_EQ(sim.Send("PATCH", "/admin/topics/audit.events",
                     R"({"new_total_partition_count":6,"replica_assignments":[)"
                     R"({"id":1,"brokers":{"leader":2,"replicas":[0]}}]})")
                .status,
            200);
  detail = sim.Get("/ui/topics/audit.events").json();
  EXPECT_EQ(detail["partition_summaries"][1]["leader"], 2);
  EXPECT_EQ(detail["partition_summaries"][1]["replicas"], json::parse("[2,0]"));

  Reply replicas =
      sim.Send("PATCH", "/admin/topics/audit.events/replicas", R"({"new_total_replicas":3})");
  EXPECT_EQ(replicas.status, 202);
  detail = sim.Get("/ui/topics/audit.events").json();
  EXPECT_EQ(detail["replication_factor"], 3);
  for (const json& partition : detail["partition_summaries"])
    EXPECT_EQ(partition["replicas"].size(), 3u);

  EXPECT_EQ(sim.Send("DELETE", "/admin/topics/audit.events").status, 204);
  Reply gone = sim.Get("/ui/topics/audit.events");
  EXPECT_EQ(gone.status, 404);
  EXPECT_EQ(gone.body, R"({"message":"Topic 'audit.events' not found."})");
  EXPECT_EQ(sim.Send("DELETE", "/admin/topics/audit.events").message(),
            "Topic 'audit.events' not found.");
  EXPECT_EQ(sim.Get("/ui/topics?topic_filter=audit*").body, "[]");
}

TEST(TopicsTest, CreateRefusals) {
  SimFixture sim;
  struct Case {
    std::string body;
    int status;
    std::string message;
  };
  // Only the first element needs to name Case; the braces after it take that type. A missing
  // partition_count gets the message for a number not above 0, while "3", 1.5 and
  // 99999999999999999999, which is too large for a 64-bit integer, are refused as not whole
  // numbers. The name orders_dlq is refused although only orders.dlq exists, because '.' and '_'
  // count as the same character in the collision check. A replication factor of 4 fails against
  // the cluster's 3 brokers.
  for (
      const Case& c : {
          Case{"", 400, "The request body is empty; a JSON object is required."},
          {R"({"name":"t",)", 400,
           "The request body is not valid JSON: parse error at line 1, column 13: syntax error "
           "while parsing object key - unexpected end of input; expected string literal"},
          {R"(["t"])", 400, "The request body must be a JSON object."},
          {R"({"partition_count":1,"replication_factor":1})", 400, "The topic name is required."},
          {R"({"name":7})", 400, "The member 'name' of the request body must be a text."},
          {R"({"name":"t","partition_count":"3","replication_factor":1})", 400,
           "The member 'partition_count' of the request body must be a whole number."},
          {R"({"name":"t","partition_count":1.5,"replication_factor":1})", 400,
           "The member 'partition_count' of the request body must be a whole number."},
          {R"({"name":"t","replication_factor":1})", 400,
           "Number of partitions must be larger than 0."},
          {R"({"name":"t","partition_count":20000,"replication_factor":1})", 400,
           "Number of partitions must be at most 10000."},
          {R"({"name":"t","partition_count":99999999999999999999,"replication_factor":1})", 400,
           "The member 'partition_count' of the request body must be a whole number."},
          {R"({"name":"t","partition_count":1,"replication_factor":0})", 400,
           "Replication factor must be larger than 0."},
          {R"({"name":"t","partition_count":1,"replication_factor":4})", 400,
           "Replication factor: 4 larger than available brokers: 3."},
          {R"({"name":"bad name","partition_count":1,"replication_factor":1})", 400,
           "Topic name \"bad name\" is illegal, it contains a character other than ASCII "
           "alphanumerics, '.', '_' and '-'"},
          {R"({"name":"..","partition_count":1,"replication_factor":1})", 400,
           "Topic name cannot be \".\" or \"..\""},
          {R"({"name":"orders","partition_count":1,"replication_factor":1})", 409,
           "Topic 'orders' already exists."},
          {R"({"name":"orders_dlq","partition_count":1,"replication_factor":1})", 409,
           "Topic 'orders_dlq' collides with existing topic: orders.dlq"},
          {R"({"name":"t","partition_count":1,"replication_factor":1,"configs":[{"name":"retention","value":"5"}]})",
           400, "Unknown topic config name: retention"},
          {R"({"name":"t","partition_count":1,"replication_factor":1,"configs":[{"name":"retention.ms","value":"soon"}]})",
           400, "Invalid value soon for configuration retention.ms: Not a number of type LONG"},
          {R"({"name":"t","partition_count":1,"replication_factor":1,"configs":[{"name":"min.insync.replicas","value":"0"}]})",
           400, "Invalid value 0 for configuration min.insync.replicas: Value must be at least 1"},
          {R"({"name":"t","partition_count":1,"replication_factor":1,"configs":[{"name":"cleanup.policy","value":"keep"}]})",
           400,
           "Invalid value keep for configuration cleanup.policy: String must be one of: compact, "
           "delete"},
          {R"({"name":"t","partition_count":1,"replication_factor":1,"configs":[{"name":"preallocate","value":"yes"}]})",
           400,
           "Invalid value yes for configuration preallocate: Expected value to be either true or "
           "false"},
          {R"({"name":"t","partition_count":1,"replication_factor":1,"configs":[{"name":"cleanup.policy","value":"compact"},{"name":"remote.storage.enable","value":"true"}]})",
           400, "Remote log storage only supports topics with cleanup.policy=delete"},
          {R"({"name":"t","partition_count":1,"replication_factor":1,"configs":{"retention.ms":"1"}})",
           400, "The member 'configs' of the request body must be an array."},
      }) {
    SCOPED_TRACE(c.body);
    Reply reply = sim.Send("POST", "/admin/topics", c.body);
    EXPECT_EQ(reply.status, c.status);
    EXPECT_EQ(reply.message(), c.message);
  }
  EXPECT_EQ(sim.Get("/ui/topics/t").status, 404);  // nothing was half-created
}

TEST(TopicsTest, UpdateRefusalsChangeNothing) {
  SimFixture sim;
  // Keeps the whole body as it was before the first request. The cases run against one simulator,
  // so a change left behind by any of them in this topic's details still shows in the comparison
  // at the end.
  std::string before = sim.Get("/ui/topics/events").body;
  struct Case {
    std::string path, body;
    int status;
    std::string message;
  };
  // Assignments are judged against the new total: with 4 partitions requested, id 3 is valid and
  // id 4 does not exist. The leader and the replicas form one list of brokers, so leader 1 with
  // replicas [1] names broker 1 twice. A replica count must lie between 1 and 3, so 0 and 4 stand
  // just outside both ends.
  for (
      const Case& c : {
          Case{"/admin/topics/missing", R"({"configs":[{"name":"retention.ms","value":"1"}]})", 404,
               "Topic 'missing' not found."},
          {"/admin/topics/events", "{}", 400,
           "The request changes nothing: give new_total_partition_count, replica_assignments or "
           "configs."},
          {"/admin/topics/events", R"({"new_total_partition_count":1})", 400,
           "Topic currently has 2 partitions, which is higher than the requested 1."},
          {"/admin/topics/events", R"({"new_total_partition_count":2})", 400,
           "Topic already has 2 partitions."},
          // The valid config change must not stay behind when a later part fails.
          {"/admin/topics/events",
           R"({"configs":[{"name":"retention.ms","value":"1"},{"name":"segment.ms","value":"0"}]})",
           400, "Invalid value 0 for configuration segment.ms: Value must be at least 1"},
          {"/admin/topics/events", R"({"configs":[{"name":"retention.ms"}]})", 400,
           "Configuration 'retention.ms' needs a value, or reset_to_default to restore its "
           "default."},
          {"/admin/topics/events",
           R"({"new_total_partition_count":4,"replica_assignments":[{"id":3,"brokers":{"leader":7,"replicas":[]}}]})",
           400, "Unknown broker id 7 in the replica assignment of partition 3."},
          {"/admin/topics/events",
           R"({"new_total_partition_count":4,"replica_assignments":[{"id":3,"brokers":{"leader":1,"replicas":[1]}}]})",
           400, "Broker 1 appears twice in the replica assignment of partition 3."},
          {"/admin/topics/events",
           R"({"new_total_partition_count":4,"replica_assignments":[{"id":4,"brokers":{"leader":1,"replicas":[]}}]})",
           400, "Partition 4 does not exist in topic 'events' with 4 partitions."},
          {"/admin/topics/events", R"({"replica_assignments":[{"id":0,"brokers":[1,2]}]})", 400,
           "The member 'brokers' of the replica assignment of partition 0 must be an object."},
          {"/admin/topics/events/replicas", R"({"new_total_replicas":0})", 400,
           "The number of replicas must be between 1 and 3, the number of brokers."},
          {"/admin/topics/events/replicas", R"({"new_total_replicas":4})", 400,
           "The number of replicas must be between 1 and 3, the number of brokers."},
          {"/admin/topics/missing/replicas", R"({"new_total_replicas":1})", 404,
           "Topic 'missing' not found."},
      }) {
    SCOPED_TRACE(c.path + " " + c.body);
    Reply reply = sim.Send("PATCH", c.path, c.body);
    EXPECT_EQ(reply.status, c.status);
    EXPECT_EQ(reply.message(), c.message);
  }
  EXPECT_EQ(sim.Get("/ui/topics/events").body, before);
}

TEST(TopicsTest, TieredStorageCannotBeSwitchedOffWithoutDeletingRemoteData) {
  SimFixture sim;
  ASSERT_EQ(sim.Send("PATCH", "/admin/topics/events",
                     R"({"configs":[{"name":"remote.storage.enable","value":"true"}]})")
                .status,
            200);
  Reply off = sim.Send("PATCH", "/admin/topics/events",
                       R"({"configs":[{"name":"remote.storage.enable","value":"false"}]})");
  EXPECT_EQ(off.status, 400);
  EXPECT_TRUE(
      off.message().starts_with("It is invalid to disable remote storage without deleting"));
  EXPECT_EQ(sim.Send("PATCH", "/admin/topics/events",
                     R"({"configs":[{"name":"remote.storage.enable","value":"false"},)"
                     R"({"name":"remote.log.delete.on.disable","value":"true"}]})")
                .status,
            200);
  // Remote storage is off again at this point, so this request switches it on and changes the
  // policy at once. The list compact,delete is refused although it contains delete, because
  // compact is in it too.
  Reply compact = sim.Send("PATCH", "/admin/topics/events",
                           R"({"configs":[{"name":"remote.storage.enable","value":"true"},)"
                           R"({"name":"cleanup.policy","value":"compact,delete"}]})");
  EXPECT_EQ(compact.message(),
            "Remote log storage only supports topics with cleanup.policy=delete");
}

TEST(TopicsTest, InternalTopicsAreListedOnRequestAndCannotBeDeleted) {
  SimFixture sim;
  // json() returns its document by value, so the loop may run over it although the Reply it was
  // parsed from is only a temporary. The names keep the order of the response, which the
  // comparisons below check as well.
  auto names = [&](const std::string& path) {
    std::vector<std::string> out;
    for (const json& topic : sim.Get(path).json()) out.push_back(topic["name"]);
    return out;
  };
  using Names = std::vector<std::string>;
  // Names are sorted by character code: '-' comes before '.', so orders-enriched stands before
  // orders.dlq, and '_' comes before the small letters, so the internal topics lead the full list.
  EXPECT_EQ(names("/ui/topics"), (Names{"events", "orders", "orders-enriched", "orders.dlq"}));
  EXPECT_EQ(names("/ui/topics?include_internal=true"),
            (Names{"__consumer_offsets", "__transaction_state", "events", "orders",
                   "orders-enriched", "orders.dlq"}));
  json internal = sim.Get("/ui/topics/__consumer_offsets").json();
  EXPECT_EQ(internal["is_internal"], true);
  Reply refused = sim.Send("DELETE", "/admin/topics/__consumer_offsets");
  EXPECT_EQ(refused.status, 403);
  EXPECT_EQ(refused.message(),
            "Topic '__consumer_offsets' is an internal topic and cannot be deleted.");
}

TEST(TopicsTest, FiltersUseWildcardsOrRegularExpressions) {
  SimFixture sim;
  struct Case {
    std::string query;
    std::vector<std::string> names;
  };
  for (const Case& c : {
           Case{"topic_filter=orders", {"orders"}},
           {"topic_filter=orders*", {"orders", "orders-enriched", "orders.dlq"}},
           {"topic_filter=*s", {"events", "orders"}},
           {"topic_filter=%2Forders%5B.-%5D.%2A%2F", {"orders-enriched", "orders.dlq"}},
           {"topic_filter=%2F__.%2A%2F&include_internal=true",
            {"__consumer_offsets", "__transaction_state"}},
           {"topic_filter=nothing*", {}},
       }) {
    SCOPED_TRACE(c.query);
    Reply reply = sim.Get("/ui/topics?" + c.query);
    ASSERT_EQ(reply.status, 200);
    std::vector<std::string> names;
    for (const json& topic : reply.json()) names.push_back(topic["name"]);
    EXPECT_EQ(names, c.names);
  }
  Reply bad = sim.Get("/ui/topics?topic_filter=%2F%5B%2F");
  EXPECT_EQ(bad.status, 400);
  EXPECT_TRUE(bad.message().starts_with("The filter '/[/' is not a valid regular expression: "));
}

TEST(TopicsTest, ListsArePagedWithLinkHeaders) {
  SimFixture sim;
  // Links are absolute and keep the other query members, here mode=cli, with page and per_page
  // after them. The base is built from sim.url() because the port is only known once the simulator
  // runs.
  std::string base = sim.url() + "/ui/topics?mode=cli";
  // Four topics are visible, so 3 on a page make two pages, with 3 and 1 entries. The first page
  // has no prev link and the last page no next link, while first and last are given on both.
  Reply first = sim.Get("/ui/topics?mode=cli&page=1&per_page=3");
  EXPECT_EQ(first.json().size(), 3u);
  EXPECT_EQ(first.header("Link"), "<" + base + "&page=1&per_page=3>; rel=\"first\", <" + base +
                                      "&page=2&per_page=3>; rel=\"next\", <" + base +
                                      "&page=2&per_page=3>; rel=\"last\"");
  Reply second = sim.Get("/ui/topics?mode=cli&page=2&per_page=3");
  ASSERT_EQ(second.json().size(), 1u);
  EXPECT_EQ(second.json()[0]["name"], "orders.dlq");
  EXPECT_EQ(second.header("Link"), "<" + base + "&page=1&per_page=3>; rel=\"first\", <" + base +
                                       "&page=1&per_page=3>; rel=\"prev\", <" + base +
                                       "&page=2&per_page=3>; rel=\"last\"");
  EXPECT_EQ(sim.Get("/ui/topics?page=3&per_page=3").body, "[]");

  // Without per_page the simulator's page size (50) applies: everything on page 1.
  Reply all = sim.Get("/ui/topics?page=1");
  EXPECT_EQ(all.json().size(), 4u);
  // With a single page neither next nor prev appears, and per_page is not added to the links when
  // the request did not give it.
  EXPECT_EQ(all.header("Link"), "<" + sim.url() + "/ui/topics?page=1>; rel=\"first\", <" +
                                    sim.url() + "/ui/topics?page=1>; rel=\"last\"");
  EXPECT_EQ(sim.Get("/ui/topics?page=0").message(),
            "The page parameter must be a whole number from 1 to 1000000000, not '0'.");
}

TEST(TopicsTest, DeleteRecordsMovesTheLogStart) {
  SimFixture sim;
  // before_offset becomes the new log start: partition 0 moves from 10 to 40. The value -1 stands
  // for the end offset, so partition 1 is emptied and starts at 50.
  EXPECT_EQ(sim.Send("DELETE", "/admin/topics/events/records",
                     R"({"records_to_delete":[{"partition":0,"before_offset":40},)"
                     R"({"partition":1,"before_offset":-1}]})")
                .status,
            204);
  // A reset of the group idle to earliest reports the first available offset of each partition,
  // which makes the new log starts visible. The group's committed offset in partition 0 is 60, so
  // the expected 40 cannot come from there.
  json preview = sim.Send("PATCH", "/admin/consumergroups/idle", R"({"mode":"earliest"})").json();
  EXPECT_EQ(preview, json::parse(R"([{"topic":"events","partition":0,"offset":40},)"
                                 R"({"topic":"events","partition":1,"offset":50}])"));
  struct Case {
    std::string path, body;
    int status;
    std::string message;
  };
  // An absent list is treated like an empty one. Offset 111 is one past the end offset 110, and -2
  // is refused although -1 is accepted above. Unknown partitions and topics answer 404, bad
  // offsets 400.
  for (const Case& c : {
           Case{"/admin/topics/events/records", R"({"records_to_delete":[]})", 400,
                "The member 'records_to_delete' must list at least one partition."},
           {"/admin/topics/events/records", "{}", 400,
            "The member 'records_to_delete' must list at least one partition."},
           {"/admin/topics/events/records",
            R"({"records_to_delete":[{"partition":5,"before_offset":1}]})", 404,
            "Partition 5 of topic 'events' does not exist."},
           {"/admin/topics/events/records",
            R"({"records_to_delete":[{"partition":0,"before_offset":111}]})", 400,
            "The offset 111 for partition 0 is beyond its end offset 110."},
           {"/admin/topics/events/records",
            R"({"records_to_delete":[{"partition":0,"before_offset":-2}]})", 400,
            "The offset -2 for partition 0 is not valid."},
           {"/admin/topics/missing/records",
            R"({"records_to_delete":[{"partition":0,"before_offset":1}]})", 404,
            "Topic 'missing' not found."},
       }) {
    SCOPED_TRACE(c.body);
    Reply reply = sim.Send("DELETE", c.path, c.body);
    EXPECT_EQ(reply.status, c.status);
    EXPECT_EQ(reply.message(), c.message);
  }
}

}  // namespace
}  // namespace vn::sim::testing
