/*
 * Turns the filter and page number into query parameters of one GET and hands the request to the
 * shared Call template, which makes the typed answer.
 */
#include "api/acls_api.h"

#include "rest/request.h"

namespace vn::api {

Result<Answer<ACLsResponse>> ACLs(const APIClient& api, bool json, const ACLFilter& filter,
                                  long long page) {
  rest::Request request = rest::GetRequest(api.Url("/admin/acls"));
  const std::pair<const char*, const std::string*> members[] = {
      {"resource_type", &filter.resource_type},
      {"resource_name", &filter.resource_name},
      {"resource_pattern_type", &filter.resource_pattern_type},
      {"principal", &filter.principal},
      {"host", &filter.host},
      {"operation", &filter.operation},
      {"permission_type", &filter.permission_type},
  };
  for (const auto& [name, value] : members) {
    if (!value->empty()) request.Query(name, *value);
  }
  // Page 2 with json sends page=2 and per_page=1000; zero or a negative page sends neither, even
  // with json.
  if (page > 0) {
    request.Query("page", std::to_string(page));
    if (json) request.Query("per_page", "1000");
  }
  return Call<ACLsResponse>(api, request, json, true);
}

}  // namespace vn::api
