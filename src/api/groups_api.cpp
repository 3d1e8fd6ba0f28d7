/*
 * Maps the consumer group operations onto requests under one admin path. Listing uses the bare
 * path and builds up its query, while the other calls share a helper that escapes the group id
 * into the path.
 */
#include "api/groups_api.h"

#include "rest/request.h"
#include "rest/url_query.h"

namespace vn::api {

namespace {

std::string GroupPath(std::string_view group_id) {
  return "/admin/consumergroups/" + rest::PathEscape(group_id);
}

}  // namespace

Result<Answer<GroupList>> Groups(const APIClient& api, bool json, const std::string& filter,
                                 long long page) {
  rest::Request request = rest::GetRequest(api.Url("/admin/consumergroups"));
  // An empty filter, or a page of 0 or below, leaves its parameter out of the query altogether.
  if (!filter.empty()) request.Query("group_filter", filter);
  if (page > 0) request.Query("page", std::to_string(page));
  // This is independent of the page: json with page 2 sends both page=2 and per_page=1000.
  if (json) request.Query("per_page", "1000");
  return Call<GroupList>(api, request, json, true);
}

Result<Answer<GroupDetail>> GetGroup(const APIClient& api, std::string_view group_id, bool json) {
  return Call<GroupDetail>(api, rest::GetRequest(api.Url(GroupPath(group_id))), json);
}

Result<Answer<GroupOffsetResults>> UpdateGroupOffsets(const APIClient& api,
                                                      std::string_view group_id,
                                                      const GroupOffsetUpdate& update, bool json) {
  return Call<GroupOffsetResults>(
      api, rest::PatchRequest(api.Url(GroupPath(group_id))).JsonBody(update), json);
}

Status DeleteGroup(const APIClient& api, std::string_view group_id) {
  return CallNoResult(api, rest::DeleteRequest(api.Url(GroupPath(group_id))));
}

}  // namespace vn::api
