/*
 * Tests two calculations behind an offset reset directly, without a server: reading a date-time
 * text into milliseconds since 1970, and finding the offset that belongs to such a time.
 */
#include "vn-sim/groups_api.h"

#include <gtest/gtest.h>

namespace vn::sim {
namespace {

TEST(GroupsApiTest, ParsesRfc3339DateTimes) {
  struct Case {
    std::string text;
    std::optional<int64_t> ms;
  };
  for (const Case& c : {
           // The zone is taken off the local time: 02:00 at +02:00 and 19:30 at -04:30 on the day
           // before are both midnight UTC. Half a second gives 500 ms, and digits after the third
           // do not count. Refused are a missing time or zone, a day or hour that does not exist,
           // an empty fraction, a zone without its colon and trailing text.
           Case{"1970-01-01T00:00:00Z", 0},
           {"2024-01-01T00:00:00.000Z", 1'704'067'200'000},
           {"2024-01-01T00:00:00.5Z", 1'704'067'200'500},
           {"2024-01-01T00:00:00.123456Z", 1'704'067'200'123},
           {"2024-01-01T02:00:00+02:00", 1'704'067'200'000},
           {"2023-12-31T19:30:00-04:30", 1'704'067'200'000},
           {"2024-01-01", std::nullopt},
           {"2024-01-01T00:00:00", std::nullopt},
           {"2024-02-30T00:00:00Z", std::nullopt},
           {"2024-01-01T24:00:00Z", std::nullopt},
           {"2024-01-01T00:00:00.Z", std::nullopt},
           {"2024-01-01T00:00:00+0200", std::nullopt},
           {"2024-01-01T00:00:00Zjunk", std::nullopt},
       }) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseDateTime(c.text), c.ms);
  }
}

TEST(GroupsApiTest, OffsetForTimeSpreadsRecordsOverTheHistory) {
  ClusterData data;
  data.history_start_ms = 1000;
  data.history_end_ms = 2000;
  Partition partition;
  partition.end_offset = 100;  // record k carries the time 1000 + 10 k
  struct Case {
    int64_t time;
    int64_t start;
    int64_t offset;
  };
  // The result is the first record at or after the time: record 0 has time 1000, so 1005 moves on
  // to offset 1, and so does 1010, the exact time of record 1. Times outside the history give the
  // start or the end. Time 1100 would be offset 10, but with a log start of 30 it is raised to 30.
  for (const Case& c : {Case{0, 0, 0},
                        {1000, 0, 0},
                        {1005, 0, 1},
                        {1010, 0, 1},
                        {1500, 0, 50},
                        {2000, 0, 100},
                        {99999, 0, 100},
                        {1100, 30, 30}}) {
    partition.start_offset = c.start;
    EXPECT_EQ(OffsetForTime(data, partition, c.time), c.offset) << c.time;
  }
}

}  // namespace
}  // namespace vn::sim
