#pragma once

#include <string>

#include "api/acl_list.h"
#include "api/api_client.h"
#include "api/models/acl.h"
#include "api/operation.h"
#include "core/result.h"
#include "rest/request.h"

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

/// ACLs with json: the answer's body handed to `sink` piece by piece as it arrives (only a
/// successful answer's: a refusal is reported as by ACLs).
Status StreamACLsJson(const APIClient& api, const ACLFilter& filter, long long page,
                      rest::BodySink sink);

/// ACLs without json: each binding of one page handed to `visit` as the answer arrives, so a page
/// of many thousand bindings is never held whole. On a decoding failure `visit` may already have
/// seen the bindings before it. Gives the page count from the answer's Link header.
Result<long long> VisitACLs(const APIClient& api, const ACLFilter& filter, long long page,
                            const ACLVisitor& visit);

}  // namespace vn::api
