/*
 * Checks how the consumer-group commands read their input and shape their output: the date-time
 * check, the turning of reset flags into checked options, and the flattening of a group's offsets
 * and members into table rows. Every test calls one function directly with literal values, so no
 * server or command line takes part and the tests share no state.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "commands/groups/group_reset_options.h"
#include "commands/groups/group_rows.h"

namespace vn::commands {
namespace {

// Each rejected row breaks the format or a range. The leap-year rows pin the century rule: 29
// February passes for 2000, which 400 divides, and fails for 1900.
TEST(IsRfc3339DateTimeTest, AcceptsOnlyFullDateTimesInRange) {
  struct Case {
    std::string text;
    bool valid;
  };
  for (const Case& c : {
           Case{"2024-01-01T00:00:00Z", true},
           {"2024-01-01T00:00:00.000Z", true},
           {"2024-01-01T23:59:59.123456789+05:30", true},
           {"2024-02-29T12:00:00-23:59", true},
           {"2000-02-29T00:00:00Z", true},
           {"2024-01-01", false},
           {"2024-01-01T00:00:00", false},
           {"2024-01-01 00:00:00Z", false},
           {"2024-01-01t00:00:00Z", false},
           {"2024-01-01T00:00:00z", false},
           {"2024-01-01T00:00:00.Z", false},
           {"2024-01-01T00:00:00+0530", false},
           {"2024-01-01T00:00:00+24:00", false},
           {"2023-02-29T00:00:00Z", false},
           {"1900-02-29T00:00:00Z", false},
           {"2024-04-31T00:00:00Z", false},
           {"2024-13-01T00:00:00Z", false},
           {"2024-00-10T00:00:00Z", false},
           {"2024-01-01T24:00:00Z", false},
           {"2024-01-01T00:60:00Z", false},
           {"2024-01-01T00:00:60Z", false},
           {"24-01-01T00:00:00Z", false},
           {"2024-01-01T00:00:00Zjunk", false},
           {"", false},
       }) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IsRfc3339DateTime(c.text), c.valid);
  }
}

TEST(CheckGroupResetFlagsTest, DecisionAndCheckedValues) {
  struct Case {
    bool dry_run;
    bool execute;
    ResetDecision decision;
  };
  // The dry run outranks execute: with both flags set the decision is still kPreview. Only when
  // neither is given is the user asked.
  for (const Case& c : {Case{false, false, ResetDecision::kAsk},
                        {false, true, ResetDecision::kExecute},
                        {true, false, ResetDecision::kPreview},
                        {true, true, ResetDecision::kPreview}}) {
    auto options = CheckGroupResetFlags({.group = "g1",
                                         .all_topics = true,
                                         .mode = "Earliest",
                                         .value = "v",
                                         .dry_run = c.dry_run,
                                         .execute = c.execute});
    ASSERT_TRUE(options) << options.error().message;
    EXPECT_EQ(options->decision, c.decision);
    EXPECT_EQ(options->group, "g1");
    EXPECT_EQ(options->topic, "");
    // The mode comes back in lower case ("Earliest" was given), so later code can compare it
    // exactly.
    EXPECT_EQ(options->mode, "earliest");
    EXPECT_EQ(options->value, "v");
  }
}

TEST(ConsumerRowsTest, MergesSortsAndLetsTheLaterMemberWin) {
  api::GroupDetail group;
  // Partition 2 appears twice and the later entry counts: current 1, end 4, lag 4 - 1 = 3.
  // Partitions sort as numbers, so 10 comes after 9.
  group.offsets = {{"t", 10, 5, 12}, {"t", 2, 3, 3}, {"t", 2, 1, 4}};
  group.members = {
      {"c1", "app1", "h1", {{"t", 2}, {"s", 0}}},
      {"c2", "app2", "h2", {{"t", 2}, {"t", 9}}},
  };
  std::vector<ConsumerRow> rows = ConsumerRows(group);
  // A partition that is assigned but has no offsets gets an end of "0" with blank current and lag;
  // one with offsets but no member keeps blank client columns.
  std::vector<ConsumerRow> expected = {
      {"s", 0, "app1", "c1", "h1", "", "0", ""},
      {"t", 2, "app2", "c2", "h2", "1", "4", "3"},
      {"t", 9, "app2", "c2", "h2", "", "0", ""},
      {"t", 10, "", "", "", "5", "12", "7"},
  };
  EXPECT_EQ(rows, expected);
}

}  // namespace
}  // namespace vn::commands
