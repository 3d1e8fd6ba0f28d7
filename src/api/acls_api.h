#pragma once

#include <string>

#include "api/api_client.h"
#include "api/models/acl.h"
#include "api/operation.h"
#include "core/result.h"

namespace vn::api {

/// What an ACL listing is narrowed to; each empty member is left out of the query.
struct ACLFilter {
  std::string resource_type;
  std::string resource_name;
  std::string resource_pattern_type;
  std::string principal;
  std::string host;
  std::string operation;
  std::string permission_type;
};

/// GET /admin/acls: one page of ACL bindings (`page` 0 asks for no page), narrowed by `filter`;
/// `per_page=1000` with json and a page. The page count comes from the `Link` header (1 with
/// json).
Result<Answer<ACLsResponse>> ACLs(const APIClient& api, bool json, const ACLFilter& filter,
                                  long long page);

}  // namespace vn::api
