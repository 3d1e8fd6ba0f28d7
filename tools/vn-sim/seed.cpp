/*
 * Builds the whole starting state of the simulated cluster from fixed tables: brokers, topics,
 * consumer groups and ACLs. The order matters, because AddTopic needs the brokers to limit and
 * place replicas, and AddGroup derives assignments and committed offsets from partitions that
 * already exist. Offsets, lags and member ids look random but come from hashes of names, so they
 * repeat from run to run; the history range follows the time given in the options.
 */
#include "vn-sim/seed.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "vn-sim/broker_configs.h"
#include "vn-sim/kafka_users_api.h"
#include "vn-sim/topics_api.h"

namespace vn::sim {

namespace {

// Length of the history range that ends at the current time: 604,800,000 ms.
constexpr int64_t kWeekMs = 7LL * 24 * 3600 * 1000;

// One row of the topic table. The views point at string literals, which live as long as the
// program, and AddTopic and BuildSeedCluster copy them into owned strings.
struct TopicSeed {
  std::string_view name;
  int partitions;
  int replication_factor;
  std::initializer_list<std::pair<std::string_view, std::string_view>> configs;
  // A lower bound for the end offset: AddTopic raises it by up to half, differently for each
  // partition.
  int64_t records;     // typical records per partition
  // Must stay between 0 and 1, or the start offset would lie below zero or beyond the end offset.
  double deleted = 0;  // share of the records already removed by retention
  std::string_view state = "Ready";
  std::string_view message = "";
};

// The realistic set of business topics, in the order --topics takes them.
const TopicSeed kTopics[] = {
    {"orders", 6, 3, {{"retention.ms", "1209600000"}, {"min.insync.replicas", "2"}}, 184000},
    {"orders.dlq", 1, 3, {{"retention.ms", "2592000000"}}, 37},
    {"orders-enriched", 6, 3, {}, 181000},
    {"payments", 6, 3, {{"min.insync.replicas", "2"}, {"cleanup.policy", "delete"}}, 96000},
    {"payments.retry", 3, 3, {{"retention.ms", "86400000"}}, 410, 0.7},
    {"payments.dlq", 1, 3, {}, 12},
    {"inventory-updates", 4, 3, {}, 52000},
    {"product-catalog",
     3,
     3,
     {{"cleanup.policy", "compact"}, {"min.cleanable.dirty.ratio", "0.2"}},
     8400},
    {"customer-profiles",
     6,
     3,
     {{"cleanup.policy", "compact"}, {"min.compaction.lag.ms", "3600000"}},
     15500},
    {"customer-events", 12, 3, {}, 230000},
    {"shipping-requests", 4, 3, {}, 41000},
    {"shipping-status", 4, 3, {}, 88000},
    {"notifications.email", 3, 3, {}, 27000},
    {"notifications.sms", 3, 3, {}, 9000},
    {"notifications.push", 3, 3, {}, 61000},
    {"clickstream",
     12,
     3,
     {{"retention.ms", "86400000"}, {"compression.type", "lz4"}, {"segment.ms", "3600000"}},
     2400000,
     0.85},
    {"clickstream-sessions", 6, 3, {{"compression.type", "lz4"}}, 310000},
    {"audit-log",
     3,
     3,
     {{"remote.storage.enable", "true"},
      {"local.retention.ms", "86400000"},
      {"retention.ms", "31536000000"}},
     74000},
    {"fraud-alerts", 2, 3, {}, 260},
    {"fraud-scores", 6, 3, {}, 95000},
    {"iot.sensor-readings",
     12,
     3,
     {{"retention.ms", "172800000"}, {"segment.ms", "3600000"}, {"compression.type", "zstd"}},
     1800000,
     0.7},
    {"iot.device-registry", 3, 3, {{"cleanup.policy", "compact"}}, 4100},
    {"iot.alerts", 3, 3, {}, 1900},
    {"billing-invoices", 3, 3, {{"retention.ms", "7776000000"}}, 21000},
    {"billing-usage", 6, 3, {}, 144000},
    {"search-index-updates", 6, 2, {}, 67000},
    {"recommendations", 6, 3, {}, 120000},
    {"user-signups", 3, 3, {}, 6300},
    {"user-logins", 6, 3, {}, 212000},
    {"password-resets", 1, 3, {{"retention.ms", "86400000"}}, 340, 0.8},
    {"loyalty-points", 3, 3, {}, 18000},
    {"returns", 2, 3, {}, 2300},
    {"warehouse-picks", 4, 3, {}, 47000},
    {"supplier-orders", 2, 3, {}, 3100},
    {"price-changes", 3, 3, {{"cleanup.policy", "compact"}}, 11000},
    {"currency-rates", 1, 3, {{"cleanup.policy", "compact"}}, 170},
    {"tax-calculations", 2, 3, {}, 39000},
    {"support-tickets", 3, 3, {}, 5200},
    {"chat-messages", 6, 3, {{"max.message.bytes", "2097152"}}, 98000},
    {"reviews", 3, 3, {}, 7400},
    {"ml-features", 6, 3, {{"compression.type", "zstd"}}, 530000},
    {"ml-predictions", 6, 3, {}, 520000},
    {"cdc.public.accounts", 3, 3, {{"cleanup.policy", "compact"}}, 16000},
    {"cdc.public.transactions", 6, 3, {}, 340000},
    {"cdc.public.ledger", 3, 3, {{"cleanup.policy", "compact,delete"}}, 99000},
    {"connect-configs", 1, 3, {{"cleanup.policy", "compact"}}, 58},
    {"connect-offsets", 25, 3, {{"cleanup.policy", "compact"}}, 120},
    {"connect-status", 5, 3, {{"cleanup.policy", "compact"}}, 44},
    {"mirror.eu-west.orders", 6, 3, {}, 150000},
    {"mirror.eu-west.payments", 6, 3, {}, 77000},
    {"logs.application", 12, 3, {{"retention.bytes", "10737418240"}}, 900000, 0.5},
    {"heartbeat", 1, 3, {{"retention.ms", "3600000"}}, 10080, 0.99},
    {"test-topic", 1, 1, {}, 25},
    {"dev.scratch", 1, 1, {}, 3},
    {"legacy-reporting", 2, 2, {}, 6100, 0, "Paused", "Reconciliation paused"},
    {"metrics-raw", 8, 3, {}, 700000, 0.4, "Updating", "Partition reassignment in progress"},
    {"geo-locations",
     3,
     3,
     {{"min.insync.replicas", "3"}},
     26000,
     0,
     "NotReady",
     "Not enough in-sync replicas for min.insync.replicas=3"},
    {"experiments", 1, 3, {}, 0, 0, "Pending", "Waiting for the operator"},
};

// One row of the group table. Topics that the cluster lacks are skipped, so a small topic count
// leaves groups with fewer assignments or with none.
struct GroupSeed {
  std::string_view id;
  std::string_view state;
  std::initializer_list<std::string_view> topics;
  int members;
  // The real lag of a partition is drawn from 0 up to and including this number.
  int64_t lag;                    // largest lag of a partition
  bool partly_committed = false;  // the last partition has no committed offset yet
};

// The rows marked Empty have no members but still get committed offsets, as a Kafka group does
// after its consumers have left. The connect-cluster row is the reverse case: members without
// topics, hence without assignments or offsets.
const GroupSeed kGroups[] = {
    {"orders-processor", "Stable", {"orders"}, 3, 40},
    {"order-enrichment", "Stable", {"orders", "customer-profiles"}, 2, 5},
    {"payments-service", "Stable", {"payments", "payments.retry"}, 2, 12},
    {"inventory-sync", "Stable", {"inventory-updates", "product-catalog"}, 1, 0},
    {"analytics-etl", "Empty", {"clickstream", "clickstream-sessions"}, 0, 25000},
    {"audit-archiver", "Empty", {"audit-log"}, 0, 0},
    {"notification-dispatcher",
     "Stable",
     {"notifications.email", "notifications.sms", "notifications.push"},
     3,
     3},
    {"fraud-detector", "PreparingRebalance", {"payments", "fraud-scores"}, 2, 800},
    {"shipping-tracker", "Stable", {"shipping-status"}, 1, 2, true},
    {"ml-feature-builder", "Empty", {"ml-features"}, 0, 1500},
    {"search-indexer", "Stable", {"search-index-updates"}, 2, 300},
    {"connect-cluster", "Stable", {}, 2, 0},
};

// The member order matches the initialiser in BuildSeedCluster, which passes the fields on by
// position. As they are all text, a swap in either place would still compile.
struct AclSeed {
  std::string_view resource_type, name, pattern_type, principal, host, operation, permission;
};

// A prefixed row covers every name that starts with its text, so "payments-" covers
// payments-service. One row denies and one is bound to a single host; the others allow from any
// host.
const AclSeed kAcls[] = {
    {"cluster", "kafka-cluster", "literal", "User:admin", "*", "alter", "allow"},
    {"cluster", "kafka-cluster", "literal", "User:admin", "*", "describe", "allow"},
    {"cluster", "kafka-cluster", "literal", "User:orders-app", "*", "idempotent_write", "allow"},
    {"group", "*", "literal", "User:admin", "*", "all", "allow"},
    {"group", "analytics-", "prefixed", "User:analytics", "*", "read", "allow"},
    {"group", "orders-processor", "literal", "User:orders-app", "*", "read", "allow"},
    {"group", "payments-", "prefixed", "User:payments-app", "*", "read", "allow"},
    {"topic", "*", "literal", "User:admin", "*", "all", "allow"},
    {"topic", "clickstream", "literal", "User:analytics", "*", "read", "allow"},
    {"topic", "iot.", "prefixed", "User:iot-gateway", "*", "write", "allow"},
    {"topic", "orders", "literal", "User:orders-app", "*", "read", "allow"},
    {"topic", "orders", "literal", "User:orders-app", "*", "write", "allow"},
    {"topic", "orders", "prefixed", "User:analytics", "*", "read", "allow"},
    {"topic", "payments", "literal", "User:guest", "*", "read", "deny"},
    {"topic", "payments", "literal", "User:payments-app", "*", "all", "allow"},
    {"topic", "payments", "literal", "User:payments-app", "10.128.3.17", "describe", "allow"},
    {"transactional_id", "orders-tx-", "prefixed", "User:orders-app", "*", "describe", "allow"},
    {"transactional_id", "orders-tx-", "prefixed", "User:orders-app", "*", "write", "allow"},
};

// Takes in one byte at a time by XOR and multiplication, in the manner of FNV-1a; unsigned
// overflow wraps by definition. The salt alters the start value, so one text can give several
// unrelated numbers, such as one for each partition. The unsigned char keeps bytes above 127 from
// being sign-extended.
uint64_t Hash(std::string_view text, uint64_t salt = 0) {
  uint64_t hash = 1469598103934665603ULL ^ salt;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ULL;
  }
  return hash;
}

std::string BrokerHost(int id) {
  return "demo-kafka-" + std::to_string(id) + ".demo-kafka-brokers.vn-demo.svc";
}

Broker MakeBroker(int id, std::string rack) {
  // The rack is moved into the broker here, so the settings below must read broker.rack and not
  // the emptied parameter.
  Broker broker{id, BrokerHost(id), 9092, std::move(rack), {}};
  // Records a setting with the static source, as if it came from the broker's properties file.
  // Settings with another source have to be written to configs directly.
  auto set = [&](std::string name, std::string value) {
    broker.configs[std::move(name)] = {std::move(value), std::string(kStaticBrokerConfig)};
  };
  std::string host = BrokerHost(id);
  set("advertised.listeners", "REPLICATION-9091://" + host + ":9091,PLAIN-9092://" + host +
                                  ":9092,TLS-9093://" + host + ":9093");
  set("auto.create.topics.enable", "false");
  set("broker.id", std::to_string(id));
  set("broker.rack", broker.rack);
  set("default.replication.factor", "3");
  set("inter.broker.protocol.version", "3.7-IV4");
  set("listeners",
      "REPLICATION-9091://0.0.0.0:9091,PLAIN-9092://0.0.0.0:9092,TLS-9093://0.0.0.0:9093");
  set("log.dirs", "/var/lib/kafka/data-0/kafka-log" + std::to_string(id));
  set("min.insync.replicas", "2");
  set("sasl.enabled.mechanisms", "SCRAM-SHA-512");
  set("ssl.keystore.password", "");
  set("ssl.truststore.password", "");
  return broker;
}

// Creates a topic with its partitions and offsets, replacing one of the same name. The brokers
// must be in data already: their number caps the replication factor, so with three brokers a
// factor of 3 stays and 4 would become 3.
void AddTopic(ClusterData& data, std::string name, int partitions, int replication_factor,
              int64_t records, double deleted) {
  Topic topic;
  topic.name = std::move(name);
  topic.replication_factor =
      std::min<int>(replication_factor, static_cast<int>(data.brokers.size()));
  for (int id = 0; id < partitions; ++id) {
    Partition partition = PlacePartition(data, topic.name, id, topic.replication_factor);
    // A number from 0 to 999 that is fixed for each topic and partition, so the partitions of a
    // topic differ in size.
    uint64_t spread = Hash(topic.name, static_cast<uint64_t>(id)) % 1000;
    // Gives between 1 and just under 1.5 times the records: 184000 with a spread of 500 becomes
    // 184000 + 46000 = 230000. The product comes before the division to keep precision, and it
    // needs 64 bits, as 2400000 * 999 exceeds a 32-bit integer.
    partition.end_offset = records + records * static_cast<int64_t>(spread) / 2000;
    // The records below this offset count as removed. With an end offset of 512 and a share of
    // 0.7, the product 358.4 is cut to 358, which leaves 154 records.
    partition.start_offset =
        static_cast<int64_t>(static_cast<double>(partition.end_offset) * deleted);
    topic.partitions.push_back(std::move(partition));
  }
  // std::move is only a cast, so topic.name is still whole when the key is looked up; the
  // assignment then empties the topic, which must not be used afterwards.
  data.topics[topic.name] = std::move(topic);
}

// Followers that fell behind, so the listing shows partitions at every level of health.
void DropFromIsr(ClusterData& data, const std::string& topic, int partition, size_t keep) {
  // A missing topic or partition is passed over quietly, since a small topic count may have left
  // it out.
  auto it = data.topics.find(topic);
  if (it == data.topics.end() || partition >= static_cast<int>(it->second.partitions.size()))
    return;
  auto& isr = it->second.partitions[static_cast<size_t>(partition)].in_sync_replicas;
  // Only ever shortens the list, keeping the replicas at its front: three replicas with keep 1
  // leave the first. Without the test, resize could add empty entries to a shorter list.
  if (isr.size() > keep) isr.resize(keep);
}

// Spreads the bits of a hash, so similar texts get unlike identifiers (splitmix64's finaliser).
uint64_t Mix(uint64_t x) {
  // An XOR with its own right shift and a multiplication by an odd number can both be undone, so
  // two different hashes never end in the same value.
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

// Makes an identifier in the form of a random UUID that is the same for the same seed. The two
// salts give two separate 64-bit halves.
std::string FakeUuid(std::string_view seed) {
  uint64_t a = Mix(Hash(seed, 1)), b = Mix(Hash(seed, 2));
  char text[40];
  // The fixed 4 is the version digit. Masking b to 14 bits and setting 0x8000 makes the fourth
  // group start with 8, 9, a or b, the standard variant. The text has 36 characters and its end
  // mark, so it fits the buffer.
  std::snprintf(text, sizeof text, "%08llx-%04llx-4%03llx-%04llx-%012llx",
                static_cast<unsigned long long>(a >> 32),
                static_cast<unsigned long long>((a >> 16) & 0xffff),
                static_cast<unsigned long long>(a & 0xfff),
                static_cast<unsigned long long>(0x8000 | ((b >> 48) & 0x3fff)),
                static_cast<unsigned long long>(b & 0xffffffffffffULL));
  return text;
}

// Builds the members first, then walks the topics to share out partitions and commit offsets. The
// topics must therefore be in data, with their offsets set, before this is called.
void AddGroup(ClusterData& data, const GroupSeed& seed) {
  Group group;
  group.id = std::string(seed.id);
  group.state = std::string(seed.state);
  for (int m = 0; m < seed.members; ++m) {
    Member member;
    member.client_id = "consumer-" + group.id + "-" + std::to_string(m + 1);
    // The consumer id is the client id followed by a UUID, the form Kafka uses for members.
    member.consumer_id = member.client_id + "-" + FakeUuid(member.client_id);
    uint64_t ip = Hash(member.client_id);
    // Two different parts of the hash give the last two numbers of the address, from 0 to 3 and
    // from 10 to 209.
    member.host = "/10.128." + std::to_string(ip % 4) + "." + std::to_string(10 + (ip >> 8) % 200);
    group.members.push_back(std::move(member));
  }
  // Partitions go to the members in turn, and the turn carries on from topic to topic. For
  // payments-service with two members, the six partitions of payments end on the second member, so
  // the three of payments.retry start with the first: five for one and four for the other.
  // Starting anew for each topic would favour the first members.
  int next_member = 0;
  for (std::string_view topic_name : seed.topics) {
    auto it = data.topics.find(std::string(topic_name));
    if (it == data.topics.end()) continue;
    const Topic& topic = it->second;
    for (const Partition& partition : topic.partitions) {
      if (!group.members.empty()) {
        group.members[static_cast<size_t>(next_member)].assignments.push_back(
            {topic.name, partition.id});
        next_member = (next_member + 1) % static_cast<int>(group.members.size());
      }
      // Compares addresses, so the loop must go over references; a copied partition would never
      // equal the last one.
      bool last = &partition == &topic.partitions.back();
      // Stands after the assignment on purpose: the last partition has an owner but no committed
      // offset. For shipping-status with four partitions, that is partition 3.
      if (seed.partly_committed && last) continue;
      int64_t lag = seed.lag == 0 ? 0
                                  : static_cast<int64_t>(Hash(group.id + topic.name,
                                                              static_cast<uint64_t>(partition.id)) %
                                                         static_cast<uint64_t>(seed.lag + 1));
      // Keeps the committed offset inside the partition. With offsets 358 to 512, a lag of 12
      // commits 500, while a lag of 200 would give 312, before the first record left, and is
      // raised to 358.
      group.offsets[{topic.name, partition.id}] =
          std::max(partition.start_offset, partition.end_offset - lag);
    }
  }
  data.groups[group.id] = std::move(group);
}

}  // namespace

// The clock is not read here: the caller passes the current time in the options.
ClusterData BuildSeedCluster(const SeedOptions& options) {
  ClusterData data;
  data.cluster_id = "Wq3mX9tKQ2yR7bLcV5pNfA";
  data.controller_id = 0;
  // Has to come before the first AddTopic, which counts the brokers and places replicas on them.
  data.brokers = {MakeBroker(0, "zone-a"), MakeBroker(1, "zone-b"), MakeBroker(2, "zone-c")};
  // One broker gets a setting of its own with the dynamic source, so the brokers do not all show
  // the same list.
  data.brokers[2].configs["num.io.threads"] = {"16", std::string(kDynamicBrokerConfig)};
  data.dynamic_broker_defaults = {{"log.cleaner.threads", "2"},
                                  {"log.retention.ms", "604800000"},
                                  {"max.connections.per.ip", "1000"}};
  data.history_end_ms = options.now_ms;
  data.history_start_ms = options.now_ms - kWeekMs;

  // The two internal topics are added whatever topic count is asked for and do not count towards
  // it. With a share of 0.9 removed, a partition that ends at 400 starts at 360.
  for (std::string_view name : {"__consumer_offsets", "__transaction_state"}) {
    AddTopic(data, std::string(name), 50, 3, name == "__consumer_offsets" ? 3000 : 400, 0.9);
    Topic& topic = data.topics[std::string(name)];
    topic.internal = true;
    topic.configs = {{"cleanup.policy", "compact"}, {"segment.bytes", "104857600"}};
    topic.state = "NoCrPresent";
    topic.state_message = "The topic is not managed through a topic resource";
  }

  // A negative count means the whole table, and zero means no business topics at all. A smaller
  // count takes rows from the top; a larger one is filled up with generated topics below.
  long long wanted =
      options.topic_count < 0 ? static_cast<long long>(std::size(kTopics)) : options.topic_count;
  long long count = 0;
  for (const TopicSeed& seed : kTopics) {
    if (count == wanted) break;
    AddTopic(data, std::string(seed.name), seed.partitions, seed.replication_factor, seed.records,
             seed.deleted);
    Topic& topic = data.topics[std::string(seed.name)];
    for (const auto& [key, value] : seed.configs)
      topic.configs[std::string(key)] = std::string(value);
    topic.state = std::string(seed.state);
    topic.state_message = std::string(seed.message);
    ++count;
  }
  // Goes on from the count reached above while n numbers the extra topics from 1. Nothing runs
  // here unless more topics are wanted than the table has.
  for (long long n = 1; count < wanted; ++n, ++count) {
    char name[32];
    // Zero padding to six digits keeps the names in number order when sorted as text, up to
    // 999999. Even the longest possible number fits the buffer.
    std::snprintf(name, sizeof name, "load-test-%06lld", n);
    // Varies the topics by number: n = 1, 2 and 3 give 2, 3 and 1 partitions. The base record
    // count grows by 10 for each topic and returns to 0 at n = 1000, so that topic is empty.
    AddTopic(data, name, static_cast<int>(n % 3) + 1, 3, (n % 1000) * 10, 0);
  }
  // Must follow the creation of the topics, as it edits partitions already placed.
  DropFromIsr(data, "clickstream", 7, 1);
  DropFromIsr(data, "customer-events", 4, 2);
  DropFromIsr(data, "search-index-updates", 2, 1);
  // All three partitions go down to two in-sync replicas, which agrees with the topic's NotReady
  // state and its min.insync.replicas of 3.
  DropFromIsr(data, "geo-locations", 0, 2);
  DropFromIsr(data, "geo-locations", 1, 2);
  DropFromIsr(data, "geo-locations", 2, 2);

  // Comes after the topics, including their offsets, since a group silently loses those it cannot
  // find.
  for (const GroupSeed& seed : kGroups) AddGroup(data, seed);

  for (const AclSeed& acl : kAcls) {
    data.acls.push_back({std::string(acl.resource_type), std::string(acl.name),
                         std::string(acl.pattern_type), std::string(acl.principal),
                         std::string(acl.host), std::string(acl.operation),
                         std::string(acl.permission)});
  }
  SeedKafkaUsers(data);
  return data;
}

}  // namespace vn::sim
