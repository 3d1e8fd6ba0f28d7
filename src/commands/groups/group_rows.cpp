/*
 * Merges a group's offsets and its members' assignments into one row per topic and partition.
 * Offsets are entered first, then each assignment adds the member's details to its row or creates
 * one.
 */
#include "commands/groups/group_rows.h"

#include <map>
#include <utility>

namespace vn::commands {

std::vector<ConsumerRow> ConsumerRows(const api::GroupDetail& group) {
  // The ordered map joins both passes on its key and sorts by topic, then by partition as a
  // number, so 2 comes before 10.
  std::map<std::pair<std::string, long long>, ConsumerRow> rows;
  for (const api::Offset& offset : group.offsets) {
    ConsumerRow& row = rows[{offset.topic, offset.partition}];
    row.topic = offset.topic;
    row.partition = offset.partition;
    row.currentOffset = std::to_string(offset.current_offset);
    row.endOffset = std::to_string(offset.end_offset);
    // Computed modulo 2^64: offsets far apart must not overflow a signed subtraction.
    row.lag = std::to_string(
        static_cast<long long>(static_cast<unsigned long long>(offset.end_offset) -
                               static_cast<unsigned long long>(offset.current_offset)));
  }
  for (const api::Member& member : group.members) {
    for (const api::Assignment& assignment : member.assignments) {
      auto [it, added] = rows.try_emplace({assignment.topic, assignment.partition});
      ConsumerRow& row = it->second;
      // Without an offset record, the current offset and lag stay blank and the end offset reads
      // 0.
      if (added) {
        row = ConsumerRow{.topic = assignment.topic,
                          .partition = assignment.partition,
                          .endOffset = std::string(1, '0')};
      }
      row.clientID = member.client_id;
      row.consumerID = member.consumer_id;
      row.host = member.host;
    }
  }
  std::vector<ConsumerRow> sorted;
  sorted.reserve(rows.size());
  for (auto& [key, row] : rows) sorted.push_back(std::move(row));
  return sorted;
}

}  // namespace vn::commands
