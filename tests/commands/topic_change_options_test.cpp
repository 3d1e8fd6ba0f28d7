/*
 * Covers the parsers that turn repeated topic and offset options into maps: configuration
 * settings, replica assignments and partition offsets. They share a grammar in which an option may
 * be given several times and each value may hold several entries split by semicolons. A later
 * entry for the same key replaces an earlier one, and one malformed entry fails the whole call.
 * The results are compared in key order.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/topic_config_keys.h"
#include "commands/topics/topic_config_options.h"
#include "commands/topics/topic_shape_parsers.h"

namespace vn::commands {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

// Fixes the command name, its permitted keys and the host name. The command and host names
// reappear in the error text that points to the help.
Result<api::TopicSettings> Parse(const std::vector<std::string>& values, bool reset = false) {
  return ParseAndValidateConfigs("topic-update", values, TopicUpdateConfigKeys(), reset, "kubectl");
}

TEST(ParseAndValidateConfigsTest, AssignmentsLaterOnesWinning) {
  // retention.ms is set to 1 and then to 3 by a later option, so 3 remains. "retention.bytes=" is
  // a valid assignment of an empty value, unlike a key with no "=".
  auto settings = Parse({"retention.ms=1;segment.ms=2", "retention.ms=3", "retention.bytes="});
  ASSERT_TRUE(settings) << settings.error().message;
  EXPECT_THAT(*settings, ElementsAre(Pair("retention.bytes", ""), Pair("retention.ms", "3"),
                                     Pair("segment.ms", "2")));
}

TEST(ParseAndValidateConfigsTest, ResetTakesBareKeysAndDropsValues) {
  // With reset only the key matters. Everything from the first "=" is dropped, which is why "a=b"
  // is accepted here while "a=b=c" fails without reset.
  auto settings = Parse({"retention.ms;segment.ms=5", "cleanup.policy=a=b"}, true);
  ASSERT_TRUE(settings) << settings.error().message;
  EXPECT_THAT(*settings, ElementsAre(Pair("cleanup.policy", ""), Pair("retention.ms", ""),
                                     Pair("segment.ms", "")));
}

TEST(ParseAndValidateConfigsTest, FailuresNameTheWholeValue) {
  const std::string format = "\nConfiguration value must have format KEY=VALUE.";
  const std::string key_tail =
      "' is not valid. See 'kubectl vn help topic-update' for a list of valid configuration keys.";
  struct Case {
    std::vector<std::string> values;
    bool reset;
    std::string error;
  };
  // The message opens with the complete option value, not just the faulty entry. Entries are
  // checked from left to right: in "x=1;retention.ms" the unknown key x is reported before the
  // missing "=" is reached.
  const Case cases[] = {
      {{"retention.ms"}, false, "retention.ms" + format},
      {{"segment.ms=1;"}, false, "segment.ms=1;" + format},
      {{""}, false, format},
      {{"a=b=c"}, false, "a=b=c" + format},
      {{"segment.ms=1", "x=1;retention.ms"},
       false,
       "x=1;retention.ms\nConfiguration key 'x" + key_tail},
      // Keys are case-sensitive; with reset a trailing ";" leaves an empty key.
      {{"Segment.ms=1"}, false, "Segment.ms=1\nConfiguration key 'Segment.ms" + key_tail},
      {{"segment.ms;"}, true, "segment.ms;\nConfiguration key '" + key_tail},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.values));
    auto settings = Parse(c.values, c.reset);
    ASSERT_FALSE(settings);
    EXPECT_EQ(settings.error().message, c.error);
  }
}

TEST(ParseReplicaAssignmentsTest, PartitionToBrokerListLaterOnesWinning) {
  // The second entry for partition 1 replaces the list 0:1:2 with 5 and does not add to it. Signs
  // are accepted, so "+4" reads as 4 and -3 is a valid key.
  auto assignments = ParseReplicaAssignments({"1=0:1:2;2=1", "-3=+4", "1=5"});
  ASSERT_TRUE(assignments) << assignments.error().message;
  EXPECT_THAT(*assignments, ElementsAre(Pair(-3, ElementsAre(4)), Pair(1, ElementsAre(5)),
                                        Pair(2, ElementsAre(1))));
  // No options at all is a success with an empty map, not an error.
  auto none = ParseReplicaAssignments({});
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
}

TEST(ParseReplicaAssignmentsTest, MalformedAssignmentsAreRefused) {
  // Empty parts, spaces, doubled signs, a trailing semicolon and a number too large for an integer
  // are all refused, and with the same message.
  for (const std::string value : {"1=", "1:0", "=1", "x=1", "1=0:", "1=:0", "1=0,1", "1=0=1",
                                  "1=0;", ";1=0", "1= 0", "1=+-2", "99999999999999999999=1"}) {
    SCOPED_TRACE(value);
    // The leading "0=1" is valid, so the failure shows that no partial result is returned.
    auto assignments = ParseReplicaAssignments({"0=1", value});
    ASSERT_FALSE(assignments);
    EXPECT_EQ(assignments.error().message,
              "A replica assignment could not be parsed. An assignment should be in the form "
              "'PARTITION_ID=BROKER_ID:BROKER_ID:...' where all partition ids and broker ids are "
              "integers");
  }
}

TEST(ParsePartitionOffsetsTest, PairsLaterOnesWinning) {
  // Partition 0 ends at 200, its later value. A negative offset such as -1 passes through as a
  // number.
  auto offsets = ParsePartitionOffsets({"0:100;1:50", "0:200", "+2:-1"});
  ASSERT_TRUE(offsets) << offsets.error().message;
  EXPECT_THAT(*offsets, ElementsAre(Pair(0, 200), Pair(1, 50), Pair(2, -1)));
}

TEST(ParsePartitionOffsetsTest, MalformedPairsNameAllValues) {
  const std::string tail =
      "\nPartition-offset value must have format PARTITION:OFFSET or PARTITION1:OFFSET1;"
      "PARTITION2:OFFSET2;PARTITION3:OFFSET3 where each PARTITION and OFFSET is an integer value.";
  for (const std::string value : {"0-100", "0:", ":1", "0:1:2", "a:1", "0:1;", "0:1,1:2"}) {
    SCOPED_TRACE(value);
    auto offsets = ParsePartitionOffsets({"5:5", value});
    ASSERT_FALSE(offsets);
    // Here the message lists all the values given, in brackets and split by spaces, such as "[5:5
    // 0-100]", including the valid one.
    EXPECT_EQ(offsets.error().message, "[5:5 " + value + "]" + tail);
  }
}

}  // namespace
}  // namespace vn::commands
