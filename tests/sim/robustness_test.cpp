/*
 * Puts the server under bad input, parallel load and awkward shutdown timing. The request tests go
 * through SimFixture and expect a client error with a message, followed in places by a liveness
 * call to show that the server still answers. The last test builds SimServer directly, because it
 * needs control over the order of Listen, Stop, Serve and destruction.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "sim/sim_fixture.h"
#include "vn-sim/seed.h"

namespace vn::sim::testing {
namespace {

TEST(RobustnessTest, MalformedBodiesAreRefusedOnEveryWriteRoute) {
  SimFixture sim;
  const std::vector<std::pair<std::string, std::string>> routes = {
      {"POST", "/admin/topics"},
      {"PATCH", "/admin/topics/events"},
      {"PATCH", "/admin/topics/events/replicas"},
      {"DELETE", "/admin/topics/events/records"},
      {"PATCH", "/admin/consumergroups/idle"},
  };
  // Mixes blank text, broken syntax, valid JSON of the wrong shape, deep nesting, invalid UTF-8
  // and numbers at or beyond the limits: 1e400 overflows a double, and 18446744073709551615 is the
  // largest unsigned 64-bit value.
  const std::vector<std::string> bodies = {
      "",
      "   ",
      "{",
      "}",
      "null",
      "42",
      "\"text\"",
      "[1,2,3]",
      "{\"a\":}",
      "{\"name\":\"x\"}trailing",
      std::string(1000, '['),
      std::string(100, '{') + std::string(100, '}'),
      "{\"name\":\"\xff\xfe\"}",
      "{\"new_total_partition_count\":1e400}",
      "{\"new_total_partition_count\":-9223372036854775808}",
      "{\"new_total_replicas\":18446744073709551615}",
      "{\"configs\":[null,1,\"x\"]}",
      "{\"replica_assignments\":[{\"id\":0,\"brokers\":{\"leader\":null}}]}",
      "{\"records_to_delete\":[{\"partition\":\"0\",\"before_offset\":1}]}",
      "{\"mode\":[\"earliest\"]}",
  };
  for (const auto& [method, path] : routes) {
    for (const std::string& body : bodies) {
      // The body is cut to 40 bytes because one of them is 1000 brackets long.
      SCOPED_TRACE(method + " " + path + " <" + body.substr(0, 40) + ">");
      Reply reply = sim.Send(method, path, body);
      // Any 4xx status is accepted, since the exact one depends on the route and the body.
      EXPECT_GE(reply.status, 400);
      EXPECT_LT(reply.status, 500);
      EXPECT_FALSE(reply.message().empty());
    }
  }
  EXPECT_EQ(sim.Get("/liveness").status, 200);
  // The partition count is still 2, so no refused body altered the topic.
  EXPECT_EQ(sim.Get("/ui/topics/events").json()["partition_count"], 2);
}

TEST(RobustnessTest, NamesThatAreNotUtf8AreEchoedAsReplacementCharacters) {
  SimFixture sim;
  // %FF decodes to a byte that cannot occur in UTF-8. JSON text must be valid Unicode, so the
  // error message carries U+FFFD in its place.
  Reply reply = sim.Get("/admin/consumergroups/a%FFb");
  EXPECT_EQ(reply.status, 404);
  EXPECT_EQ(reply.message(), "Consumer group 'a\uFFFDb' not found.");
}

TEST(RobustnessTest, OversizedBodiesGetAnErrorBody) {
  SimFixture sim;
  // 2 << 20 is 2097152 bytes. The answer is 413 although the body is also blank, so size is judged
  // before content.
  Reply reply = sim.Send("POST", "/admin/topics", std::string(2 << 20, ' '));
  EXPECT_EQ(reply.status, 413);
  EXPECT_EQ(reply.message(), "The request body is too large.");
  EXPECT_EQ(sim.Get("/liveness").status, 200);
}

TEST(RobustnessTest, ConcurrentChangesAndReadsStayConsistent) {
  SimFixture sim;
  constexpr int kThreads = 4, kTopicsEach = 25;
  std::atomic<int> failures = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop changes it while threads run. The other captures are
    // references, valid because the threads are joined before the function ends.
    threads.emplace_back([&, t] {
      for (int i = 0; i < kTopicsEach; ++i) {
        // Thread and loop numbers make each name unique, so every creation must give 201, and 4
        // times 25 topics must exist at the end.
        std::string name = "load-" + std::to_string(t) + "-" + std::to_string(i);
        Reply created =
            sim.Send("POST", "/admin/topics",
                     R"({"name":")" + name + R"(","partition_count":2,"replication_factor":3})");
        Reply listed = sim.Get("/ui/topics?topic_filter=load-*&per_page=1000");
        // All threads reset the same group, which makes them compete for one object.
        Reply reset = sim.Send("PATCH", "/admin/consumergroups/idle", R"({"mode":"latest"})");
        if (created.status != 201 || listed.status != 200 || reset.status != 200) ++failures;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(sim.Get("/ui/topics?topic_filter=load-*&per_page=1000").json().size(),
            static_cast<size_t>(kThreads * kTopicsEach));
}

// A stop that comes before the server loop runs (a signal at start-up) must still end it, and a
// server stopped at once must still be destroyed; neither may wait for ever.
TEST(RobustnessTest, StopsThatComeBeforeServingEndIt) {
  // Declared outside the loop, so it outlives every server that is given it.
  ClusterState state(BuildSeedCluster({.topic_count = 1, .now_ms = kNow}));
  // Whether the loop has started when the destructor runs depends on thread timing, so the
  // sequence is repeated.
  for (int round = 0; round < 20; ++round) {
    {
      SimServer server(state, ServerOptions{.router = {{kUser, kPassword}, 50}});
      ASSERT_TRUE(server.Listen(0));
      server.Stop();
      server.Serve();  // returns at once
    }
    SimServer started(state, ServerOptions{.router = {{kUser, kPassword}, 50}});
    ASSERT_TRUE(started.Listen(0));
    started.Start();
  }  // each destructor stops and joins a loop that may not have started yet
}

}  // namespace
}  // namespace vn::sim::testing
