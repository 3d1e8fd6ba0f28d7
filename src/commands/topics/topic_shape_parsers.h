#pragma once

#include <string>
#include <vector>

#include "api/topic_changes_api.h"
#include "core/result.h"

namespace vn::commands {

/// Reads `--replica-assignment` values: ";"-separated PARTITION_ID=BROKER_ID[:BROKER_ID]*
/// assignments of decimal integers; a later assignment of a partition replaces an earlier one.
/// Any malformed assignment (also an empty broker list) fails with
/// TOPIC-PARTITION-SET_REPLICAS_PARSE_ERROR.
Result<api::ReplicaAssignments> ParseReplicaAssignments(const std::vector<std::string>& values);

/// Reads `--partition-offset` values: ";"-separated PARTITION:OFFSET pairs of decimal integers;
/// a later pair for a partition replaces an earlier one. A malformed pair fails with
/// TOPIC-DELETE-RECORDS_PARSING_PARTITION_OFFSETS_FAILED_FORMAT naming all the values.
Result<api::PartitionOffsets> ParsePartitionOffsets(const std::vector<std::string>& values);

}  // namespace vn::commands
