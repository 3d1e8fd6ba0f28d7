/*
 * Checks that the generated cluster is consistent in itself and that its size follows topic_count.
 * The tests walk the finished data and follow each reference, from partitions to brokers and from
 * groups to topics, because a dangling one would only show up later in whatever reads the data.
 */
#include "vn-sim/seed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>

namespace vn::sim {
namespace {

constexpr int64_t kNow = 1'717'243'200'000;  // 2024-06-01T12:00:00Z

TEST(SeedTest, RealisticClusterIsConsistent) {
  // Leaving topic_count out selects the default set of 58 business topics.
  ClusterData data = BuildSeedCluster({.now_ms = kNow});
  ASSERT_EQ(data.brokers.size(), 3u);
  std::set<std::string> racks;
  for (const Broker& broker : data.brokers) racks.insert(broker.rack);
  EXPECT_EQ(racks, (std::set<std::string>{"zone-a", "zone-b", "zone-c"}));
  EXPECT_NE(data.FindBroker(data.controller_id), nullptr);

  int internal = 0;
  for (const auto& [name, topic] : data.topics) {
    SCOPED_TRACE(name);
    internal += topic.internal;
    EXPECT_FALSE(topic.partitions.empty());
    for (const Partition& partition : topic.partitions) {
      EXPECT_EQ(static_cast<int>(partition.replicas.size()), topic.replication_factor);
      for (int id : partition.replicas) EXPECT_NE(data.FindBroker(id), nullptr);
      // The in-sync replicas must be a subset of the partition's replicas.
      for (int id : partition.in_sync_replicas)
        EXPECT_NE(std::find(partition.replicas.begin(), partition.replicas.end(), id),
                  partition.replicas.end());
      EXPECT_LE(partition.start_offset, partition.end_offset);
    }
  }
  EXPECT_EQ(internal, 2);
  EXPECT_TRUE(data.topics.at("__consumer_offsets").internal);
  EXPECT_EQ(data.topics.size(), 60u);  // 58 business topics and the two internal ones

  int with_members = 0, with_lag = 0;
  for (const auto& [id, group] : data.groups) {
    SCOPED_TRACE(id);
    with_members += !group.members.empty();
    // The key is a pair of topic name and partition number. Using at() below makes an offset for
    // an unknown topic throw and so fail the test.
    for (const auto& [key, offset] : group.offsets) {
      const Topic& topic = data.topics.at(key.first);
      // Must stop the test on failure, because the next line indexes the partitions without a
      // check.
      ASSERT_LT(key.second, static_cast<int>(topic.partitions.size()));
      const Partition& partition = topic.partitions[static_cast<size_t>(key.second)];
      EXPECT_GE(offset, partition.start_offset);
      EXPECT_LE(offset, partition.end_offset);
      // A committed offset below the end means unread records; at least one such case is required
      // further down.
      with_lag += offset < partition.end_offset;
    }
    for (const Member& member : group.members)
      for (const Assignment& assignment : member.assignments)
        EXPECT_TRUE(data.topics.contains(assignment.topic));
  }
  EXPECT_GE(data.groups.size(), 8u);
  EXPECT_GE(with_members, 5);
  EXPECT_GT(with_lag, 0);
  EXPECT_GE(data.acls.size(), 10u);
  // Seven days, or 604800000 milliseconds.
  EXPECT_EQ(data.history_end_ms - data.history_start_ms, 7LL * 24 * 3600 * 1000);
}

TEST(SeedTest, TopicCountShrinksOrGrowsTheSet) {
  // topic_count leaves out the two internal topics, so asking for 2 gives 4 names.
  ClusterData small = BuildSeedCluster({.topic_count = 2, .now_ms = kNow});
  std::vector<std::string> names;
  for (const auto& [name, topic] : small.topics) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"__consumer_offsets", "__transaction_state", "orders",
                                             "orders.dlq"}));
  // In a reduced cluster, groups may not keep offsets for topics that were left out.
  for (const auto& [id, group] : small.groups)
    for (const auto& [key, offset] : group.offsets) EXPECT_TRUE(small.topics.contains(key.first));

  auto start = std::chrono::steady_clock::now();
  ClusterData large = BuildSeedCluster({.topic_count = 100000, .now_ms = kNow});
  // The total is 100000 plus the two internal topics. Beyond the 58 named ones, 99942 are filled
  // in, which matches the number in the name checked next.
  EXPECT_EQ(large.topics.size(), 100002u);
  EXPECT_TRUE(large.topics.contains("load-test-099942"));
  // A steady clock is used because it cannot jump when the system time is adjusted.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

}  // namespace
}  // namespace vn::sim
