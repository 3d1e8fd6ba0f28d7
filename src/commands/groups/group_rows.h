#pragma once

#include <string>
#include <vector>

#include "api/models/group.h"

namespace vn::commands {

/// One row of `group`: a topic partition with its offsets (texts) and the member consuming it.
struct ConsumerRow {
  std::string topic;
  long long partition = 0;
  std::string clientID;
  std::string consumerID;
  std::string host;
  std::string currentOffset;
  std::string endOffset;
  std::string lag;

  bool operator==(const ConsumerRow&) const = default;
};

/// Merges a group's offsets and member assignments into one row per topic partition, sorted by
/// topic, then partition number. An offsets entry gives the offsets and the lag (end minus
/// current); an assignment sets the member's client, consumer and host (a later member wins),
/// and a partition without offsets shows an empty current offset, end offset "0" and an empty
/// lag.
std::vector<ConsumerRow> ConsumerRows(const api::GroupDetail& group);

}  // namespace vn::commands
