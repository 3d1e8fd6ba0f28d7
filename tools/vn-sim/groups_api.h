#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "vn-sim/api_error.h"
#include "vn-sim/model.h"
#include "vn-sim/name_filter.h"
#include "vn-sim/paging.h"

namespace vn::sim {

/// GET /admin/consumergroups: the group ids in order.
Page ListGroups(const ClusterData& data, const NameFilter& filter, const PageRequest& page);
/// GET /admin/consumergroups/{id}: the `GroupDetail` record; 404 for an unknown group.
ApiResult<Json> GroupDetail(const ClusterData& data, std::string_view id);
/// PATCH /admin/consumergroups/{id} with a `GroupOffsetUpdate` body: the `GroupOffsetResults`
/// of the reset; the offsets are committed only when `execute` is true, which Kafka allows only
/// for a group without active members (409 otherwise).
ApiResult<Json> ResetGroupOffsets(ClusterData& data, std::string_view id,
                                  const nlohmann::json& body);
/// DELETE /admin/consumergroups/{id}: only a group without members can go (409 otherwise).
ApiResult<void> DeleteGroup(ClusterData& data, std::string_view id);

/// Milliseconds since the epoch of an RFC 3339 date-time ("2024-05-01T12:00:00.250+02:00").
std::optional<int64_t> ParseDateTime(std::string_view text);
/// The first offset of a partition whose record is not older than `time_ms`, from the even
/// spread of its records over the cluster's history; the end offset when all are older.
int64_t OffsetForTime(const ClusterData& data, const Partition& partition, int64_t time_ms);

}  // namespace vn::sim
