/*
 * Builds the GET /admin/acls query in one helper and sends it three ways: decoded into a whole
 * answer, passed on as raw JSON, or decoded binding by binding. Without json, ACLs collects what
 * VisitACLs hands it, so both share one decoder and one size limit. Nothing is kept between calls.
 */
#include "api/acls_api.h"

#include "core/env.h"
#include "rest/limits.h"
#include "rest/request.h"

namespace vn::api {

namespace {

rest::Request ACLsRequest(const APIClient& api, bool json, const ACLFilter& filter,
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
  // A page of 0 or below sends neither parameter, even with json; page 2 with json adds page=2 and
  // per_page=1000.
  if (page > 0) {
    request.Query("page", std::to_string(page));
    if (json) request.Query("per_page", "1000");
  }
  return request;
}

}  // namespace

Result<Answer<ACLsResponse>> ACLs(const APIClient& api, bool json, const ACLFilter& filter,
                                  long long page) {
  if (json) return Call<ACLsResponse>(api, ACLsRequest(api, json, filter, page), json, true);
  Answer<ACLsResponse> answer;
  auto pages = VisitACLs(api, filter, page, [&answer](ACLBinding&& binding) {
    answer.value.push_back(std::move(binding));
  });
  // Bindings collected before a failure are dropped with `answer`; the caller gets the error
  // alone.
  if (!pages) return Fail(pages.error());
  answer.pages = *pages;
  return answer;
}

Status StreamACLsJson(const APIClient& api, const ACLFilter& filter, long long page,
                      rest::BodySink sink) {
  return CallNoResult(api, ACLsRequest(api, true, filter, page).BodyTo(std::move(sink)));
}

Result<long long> VisitACLs(const APIClient& api, const ACLFilter& filter, long long page,
                            const ACLVisitor& visit) {
  // `stream` keeps a reference to `visit`, which holds because the caller's visitor outlives this
  // call.
  ACLListStream stream(visit, rest::LimitsFrom(ProcessEnvironment()).answer_bytes);
  return StreamList(api, ACLsRequest(api, false, filter, page), stream);
}

}  // namespace vn::api
