#include "api/groups_api.h"

#include "api/json_cursor.h"
#include "rest/client.h"
#include "rest/request.h"
#include "rest/url_query.h"

namespace vn::api {

namespace {

// A page of the group list as the general decoding reads it, for the common form only: a JSON
// array of texts (what may follow it is not read, as by the general decoding). False for any
// other text, which the general decoding then decides.
bool ReadGroupList(std::string_view body, GroupList& groups) {
  // A text is JSON when it begins with "[" within the first 1024 bytes (rest::IsJSON).
  std::size_t start = body.find_first_not_of(" \t\r\n");
  if (start >= 1024 || body[start] != '[') return false;  // npos included
  JsonCursor c(body, start + 1);
  if (c.Take(']')) return true;
  do {
    if (!c.String(&groups.emplace_back())) return false;
  } while (c.Take(','));
  return c.Take(']');
}

std::string GroupPath(std::string_view group_id) {
  return "/admin/consumergroups/" + rest::PathEscape(group_id);
}

}  // namespace

Result<Answer<GroupList>> Groups(const APIClient& api, bool json, const std::string& filter,
                                 long long page) {
  rest::Request request = rest::GetRequest(api.Url("/admin/consumergroups"));
  if (!filter.empty()) request.Query("group_filter", filter);
  if (page > 0) request.Query("page", std::to_string(page));
  if (json) request.Query("per_page", "1000");
  if (json) return Call<GroupList>(api, request, json, true);
  std::string body;
  ErrorResponseBody error_body;
  rest::Outcome outcome =
      api.GetClient().Do(request, rest::Target::Bytes(body), rest::Target::Into(error_body));
  if (Status status = detail::Outcome(outcome, error_body); !status) return Fail(status.error());
  Answer<GroupList> answer;
  if (!ReadGroupList(body, answer.value)) {
    answer.value.clear();
    Status decoded =
        rest::DecodeBody(outcome.status_code(), body, rest::Target::Into(answer.value));
    if (!decoded) return Fail(decoded.error());
  }
  if (outcome.response) answer.pages = TotalPages(outcome.response->header);
  return answer;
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
