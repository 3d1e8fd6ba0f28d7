#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "api/models/kafka_user.h"
#include "core/result.h"

namespace vn::api {

/// Receives each entry of the Kafka user list as it is decoded.
using KafkauserVisitor = std::function<void(KafkauserListItem&&)>;

/// A Kafka user list answer decoded as it arrives: each piece given to Feed, then Finish. Each
/// entry is handed to `visit` when complete, with the records and failure texts of
/// DecodeKafkauserList over the whole text; an empty answer is an empty list.
class KafkauserListStream {
 public:
  /// `limit`: the answer size limit.
  KafkauserListStream(const KafkauserVisitor& visit, std::uint64_t limit);
  /// The stream keeps a reference: a temporary visitor would be gone before the first entry.
  KafkauserListStream(KafkauserVisitor&& visit, std::uint64_t limit) = delete;
  ~KafkauserListStream();
  Status Feed(std::string_view piece);
  Status Finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace vn::api
