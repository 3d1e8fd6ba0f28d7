#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "api/api_client.h"
#include "api/models/topic.h"
#include "api/operation.h"
#include "core/result.h"
#include "rest/request.h"

namespace vn::api {

/// GET /ui/topics: one page of the topic list as records (`page` 0 asks for no page). Query:
/// `topic_filter` (when not empty, matched by the server), `include_internal=true`, `page`,
/// `per_page=1000` (with json and a page: StreamTopicsJson), `mode=cli`. The page count comes
/// from the `Link` header.
Result<Answer<TopicList>> Topics(const APIClient& api, bool include_internal,
                                 const std::string& filter, long long page);

/// Receives each entry of a topic list as it is decoded.
using TopicVisitor = std::function<void(TopicInfo&&)>;

/// Topics with json: the answer's body handed to `sink` piece by piece as it arrives (only a
/// successful answer's: a refusal is reported as by Topics).
Status StreamTopicsJson(const APIClient& api, bool include_internal, const std::string& filter,
                        long long page, rest::BodySink sink);

/// A topic list answer decoded as it arrives: each piece given to Feed, then Finish. Entries are
/// handed to `visit` as they are complete; the text is never held whole unless the fast reader
/// leaves it (then from that point on, for the general reader).
class TopicListStream {
 public:
  /// `limit`: the answer size limit.
  TopicListStream(const TopicVisitor& visit, std::uint64_t limit);
  /// The stream keeps a reference: a temporary visitor would be gone before the first entry.
  TopicListStream(TopicVisitor&& visit, std::uint64_t limit) = delete;
  ~TopicListStream();
  Status Feed(std::string_view piece);
  /// After the last piece; `status_code` of the answer (204 may have no body).
  Status Finish(int status_code);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

/// Topics without json: each entry of one page handed to `visit` as the answer arrives, so a page
/// of many thousand topics is never held whole. On a decoding failure `visit` may already have
/// seen the entries before it. Gives the page count from the answer's Link header.
Result<long long> VisitTopics(const APIClient& api, bool include_internal,
                              const std::string& filter, long long page, const TopicVisitor& visit);

/// GET /ui/topics/{name}: one topic with its partitions and configuration.
Result<Answer<TopicDetail>> GetTopic(const APIClient& api, std::string_view name, bool json);

/// Decodes a JSON topic list answer entry by entry, without building a JSON tree. Text after the
/// first JSON value is ignored; null reads as an empty list.
Status DecodeTopicList(std::string_view body, const TopicVisitor& visit);
/// The same into a list (left empty on failure).
Status DecodeTopicList(std::string_view body, TopicList& topics);

}  // namespace vn::api
