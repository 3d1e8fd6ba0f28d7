#pragma once

#include <string>

#include "vn-sim/api_error.h"
#include "vn-sim/model.h"
#include "vn-sim/paging.h"

namespace vn::sim {

/// The filter of GET /admin/acls; empty members match everything.
struct AclQuery {
  std::string resource_type;
  std::string resource_name;
  /// "literal", "prefixed", "any" (the default), or "match": every binding that applies to the
  /// named resource (the literal name, the literal "*" and every prefix of it).
  std::string pattern_type;
  std::string principal;
  std::string host;
  std::string operation;
  std::string permission_type;
};

/// Checks the texts of a query (case-insensitive, stored lower case); 400 for unknown values.
ApiResult<AclQuery> NormalizeAclQuery(AclQuery query);

/// GET /admin/acls: the `ACLBinding` records that match, in the cluster's order.
Page ListAcls(const ClusterData& data, const AclQuery& query, const PageRequest& page);

}  // namespace vn::sim
