#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "api/models/acl.h"
#include "core/result.h"

namespace vn::api {

/// Receives each binding of an ACL list as it is decoded.
using ACLVisitor = std::function<void(ACLBinding&&)>;

/// An ACL list answer decoded as it arrives: each piece given to Feed, then Finish. Each binding
/// is handed to `visit` when complete, with the records and failure texts of decoding the whole
/// answer into ACLsResponse; the text is never held whole unless the fast reader leaves it (then
/// from that point on, for the general reader).
class ACLListStream {
 public:
  /// `limit`: the answer size limit.
  ACLListStream(const ACLVisitor& visit, std::uint64_t limit);
  /// The stream keeps a reference: a temporary visitor would be gone before the first entry.
  ACLListStream(ACLVisitor&& visit, std::uint64_t limit) = delete;
  ~ACLListStream();
  Status Feed(std::string_view piece);
  /// After the last piece; `status_code` of the answer (204 may have no body).
  Status Finish(int status_code);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace vn::api
