/*
 * Reads, resets and deletes consumer groups through the HTTP interface. Two seeded groups carry
 * most tests: busy has a connected member and is Stable, idle has none, and so the one is refused
 * where the other is changed. A reset calculates new offsets in the same way whether or not it is
 * executed, and only with execute does it store them. Each test starts a fresh simulator, so
 * resets and deletions do not reach the next one.
 */
#include <gtest/gtest.h>

#include "sim/sim_fixture.h"

namespace vn::sim::testing {
namespace {

using nlohmann::json;

TEST(GroupsTest, ListFilterAndPaging) {
  SimFixture sim;
  json all = sim.Get("/admin/consumergroups?page=1").json();
  // The paging check below reads elements 2 and 3, so a short list must stop the test here.
  ASSERT_GE(all.size(), 10u);
  EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
  EXPECT_EQ(sim.Get("/admin/consumergroups?group_filter=orders*").body, R"(["orders-processor"])");
  // The filter decodes to /.*idle|busy/. The slashes mark a regular expression, while the plain
  // filter above uses * as a wildcard. The answer stays sorted and does not follow the order in
  // the pattern.
  EXPECT_EQ(sim.Get("/admin/consumergroups?group_filter=%2F.%2Aidle%7Cbusy%2F").body,
            R"(["busy","idle"])");
  Reply page = sim.Get("/admin/consumergroups?page=2&per_page=2");
  // Pages count from 1, so page 2 with two entries each starts at index 2.
  EXPECT_EQ(page.json(), json::array({all[2], all[3]}));
  // Halves the count and rounds up, since an odd group gets a last page of its own: 11 groups need
  // 6 pages.
  long long last = (static_cast<long long>(all.size()) + 1) / 2;
  EXPECT_NE(page.header("Link").find("/admin/consumergroups?page=" + std::to_string(last) +
                                     "&per_page=2>; rel=\"last\""),
            std::string::npos);
}

TEST(GroupsTest, DetailShowsMembersOffsetsAndEndOffsets) {
  SimFixture sim;
  // Comparing parsed JSON ignores the order of members. The group stands at 100 of 110, so it is
  // 10 records behind.
  EXPECT_EQ(sim.Get("/admin/consumergroups/busy").json(),
            json::parse(R"({"group_id":"busy","state":"Stable",
              "members":[{"consumer_id":"consumer-busy-1-abc","client_id":"consumer-busy-1",
                          "host":"/10.0.0.7","assignments":[{"topic":"events","partition":0}]}],
              "offsets":[{"topic":"events","partition":0,"current_offset":100,"end_offset":110}]})"));
  Reply missing = sim.Get("/admin/consumergroups/nobody");
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(missing.body, R"({"message":"Consumer group 'nobody' not found."})");
}

TEST(GroupsTest, ResetPreviewsUnlessExecuted) {
  SimFixture sim;
  const std::string before = sim.Get("/admin/consumergroups/idle").body;
  // Earliest means the start of the log and not zero: the first 10 records of partition 0 are
  // deleted, so it begins at 10.
  const json earliest = json::parse(R"([{"topic":"events","partition":0,"offset":10},
                                        {"topic":"events","partition":1,"offset":0}])");
  Reply preview =
      sim.Send("PATCH", "/admin/consumergroups/idle", R"({"topic":"events","mode":"earliest"})");
  EXPECT_EQ(preview.status, 200);
  EXPECT_EQ(preview.json(), earliest);
  // The request had no `execute`, so the group must read exactly as before.
  EXPECT_EQ(sim.Get("/admin/consumergroups/idle").body, before);

  // This request names no topic either. The reset then covers the topics for which the group has
  // offsets, here just events.
  Reply executed =
      sim.Send("PATCH", "/admin/consumergroups/idle", R"({"mode":"earliest","execute":true})");
  EXPECT_EQ(executed.json(), earliest);
  json offsets = sim.Get("/admin/consumergroups/idle").json()["offsets"];
  EXPECT_EQ(offsets,
            json::parse(R"([{"topic":"events","partition":0,"current_offset":10,"end_offset":110},
                                     {"topic":"events","partition":1,"current_offset":0,"end_offset":50}])"));

  // The mode is accepted in capitals too. Latest is the end offset, 110 and 50.
  EXPECT_EQ(
      sim.Send("PATCH", "/admin/consumergroups/idle", R"({"mode":"LATEST","execute":true})").json(),
      json::parse(R"([{"topic":"events","partition":0,"offset":110},
                            {"topic":"events","partition":1,"offset":50}])"));
  // A topic the group never read gets offsets for all its partitions.
  json other =
      sim.Send("PATCH", "/admin/consumergroups/idle", R"({"topic":"orders.dlq","mode":"latest"})")
          .json();
  // Stops the test before the element is read if the list is empty.
  ASSERT_EQ(other.size(), 1u);
  EXPECT_EQ(other[0]["topic"], "orders.dlq");
}

TEST(GroupsTest, ResetToAPointInTime) {
  SimFixture sim;
  // The seeded records of a partition are spread evenly over the week before kNow:
  // events-0 has records 0..109 (10 deleted), events-1 records 0..49.
  struct Case {
    std::string value;
    int64_t offset0, offset1;
  };
  // Half of 110 records is 55 and half of 50 is 25. The time before the history would give 0 for
  // both, but partition 0 is raised to its log start of 10.
  for (const Case& c : {
           Case{"2024-05-01T00:00:00Z", 10, 0},    // before the history: the log start
           {"2024-05-29T00:00:00.000Z", 55, 25},   // half way
           {"2024-05-29T02:00:00+02:00", 55, 25},  // the same instant in another zone
           {"2024-06-30T00:00:00Z", 110, 50},      // after the last record: the end
       }) {
    SCOPED_TRACE(c.value);
    // Without `execute` this is a preview, so the rows do not influence each other.
    json results = sim.Send("PATCH", "/admin/consumergroups/idle",
                            R"({"mode":"datetime","value":")" + c.value + R"("})")
                       .json();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0]["offset"], c.offset0);
    EXPECT_EQ(results[1]["offset"], c.offset1);
  }
}

TEST(GroupsTest, ResetRefusals) {
  SimFixture sim;
  struct Case {
    std::string group, body;
    int status;
    std::string message;
  };
  for (const Case& c : {
           // A malformed request gives 400, an unknown topic or group 404, and a group in use 409.
           // A missing value is reported as the empty text ''. The text "yes" is not accepted for
           // `execute`, which must be a JSON true or false. The last row is refused because it
           // asks to execute; the same reset as a preview passes below.
           Case{"idle", "{}", 400, "The reset mode is required: earliest, latest or datetime."},
           {"idle", R"({"mode":"newest"})", 400,
            "Unknown reset mode 'newest'. Use earliest, latest or datetime."},
           {"idle", R"({"mode":"datetime"})", 400,
            "The value '' is not a date-time of the form YYYY-MM-DDTHH:mm:SS.sss[±hh:mm|Z]."},
           {"idle", R"({"mode":"datetime","value":"2024-01-01"})", 400,
            "The value '2024-01-01' is not a date-time of the form "
            "YYYY-MM-DDTHH:mm:SS.sss[±hh:mm|Z]."},
           {"idle", R"({"mode":"earliest","execute":"yes"})", 400,
            "The member 'execute' of the request body must be true or false."},
           {"idle", R"({"topic":"missing","mode":"earliest"})", 404, "Topic 'missing' not found."},
           {"nobody", R"({"mode":"earliest"})", 404, "Consumer group 'nobody' not found."},
           {"busy", R"({"mode":"earliest","execute":true})", 409,
            "Assignments can only be reset if the group 'busy' is inactive, but the current state "
            "is Stable."},
       }) {
    SCOPED_TRACE(c.group + " " + c.body);
    Reply reply = sim.Send("PATCH", "/admin/consumergroups/" + c.group, c.body);
    EXPECT_EQ(reply.status, c.status);
    EXPECT_EQ(reply.message(), c.message);
  }
  // The active group can still be previewed, and keeps its offsets.
  EXPECT_EQ(sim.Send("PATCH", "/admin/consumergroups/busy", R"({"mode":"earliest"})").status, 200);
  // Earliest would have been 10, so 100 proves that nothing was stored.
  EXPECT_EQ(sim.Get("/admin/consumergroups/busy").json()["offsets"][0]["current_offset"], 100);
}

TEST(GroupsTest, OnlyEmptyGroupsCanBeDeleted) {
  SimFixture sim;
  Reply busy = sim.Send("DELETE", "/admin/consumergroups/busy");
  // The member of this group is still connected, which is what makes it not empty. It would have
  // to leave first.
  EXPECT_EQ(busy.status, 409);
  EXPECT_EQ(busy.message(), "Consumer group 'busy' cannot be deleted: the group is not empty.");
  EXPECT_EQ(sim.Send("DELETE", "/admin/consumergroups/idle").status, 204);
  EXPECT_EQ(sim.Get("/admin/consumergroups/idle").status, 404);
  // Deleting twice is an error and not a silent success, because the group is gone after the first
  // time.
  EXPECT_EQ(sim.Send("DELETE", "/admin/consumergroups/idle").message(),
            "Consumer group 'idle' not found.");
}

TEST(GroupsTest, DeletingATopicDropsItsOffsetsAndAssignments) {
  SimFixture sim;
  // A topic can be deleted although a Stable group is reading it; the group itself stays.
  ASSERT_EQ(sim.Send("DELETE", "/admin/topics/events").status, 204);
  json busy = sim.Get("/admin/consumergroups/busy").json();
  // Both lists stay in the answer as empty arrays, and the member is still there without its
  // assignment, so readers need no check for absent members.
  EXPECT_EQ(busy["offsets"], json::array());
  EXPECT_EQ(busy["members"][0]["assignments"], json::array());
}

}  // namespace
}  // namespace vn::sim::testing
