#pragma once

#include <string>
#include <string_view>

#include "api/api_client.h"
#include "api/models/group.h"
#include "api/operation.h"
#include "core/result.h"

namespace vn::api {

/// GET /admin/consumergroups: one page of group ids (`page` 0 asks for no page). Query:
/// `group_filter` (when not empty, matched by the server), `page`, `per_page=1000` with json.
/// The page count comes from the `Link` header (1 with json).
Result<Answer<GroupList>> Groups(const APIClient& api, bool json, const std::string& filter,
                                 long long page);

/// GET /admin/consumergroups/{group}: the group's members and offsets.
Result<Answer<GroupDetail>> GetGroup(const APIClient& api, std::string_view group_id, bool json);

/// PATCH /admin/consumergroups/{group}: resets the group's offsets on `topic` (all topics when
/// empty) by `mode` and `value`; only previewed unless `execute`.
Result<Answer<GroupOffsetResults>> UpdateGroupOffsets(const APIClient& api,
                                                      std::string_view group_id,
                                                      const GroupOffsetUpdate& update, bool json);

/// DELETE /admin/consumergroups/{group}.
Status DeleteGroup(const APIClient& api, std::string_view group_id);

}  // namespace vn::api
