#pragma once

#include <functional>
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

/// One page of the topic list as the server wrote it, read (as often as needed) with Visit: a
/// page of many thousand topics is held once, as text, and never as records.
class TopicListPage {
 public:
  /// Hands each entry to `visit` as it is decoded. On a decoding failure `visit` may already
  /// have seen the entries before it. Without `restart`, the first reading checks the whole
  /// text before it visits anything; with it, the first reading checks as it goes, and should
  /// the fast reader give up part-way, `restart` is called and the entries are visited again
  /// from the first.
  Status Visit(const TopicVisitor& visit, const std::function<void()>& restart = {}) const;
  /// The page count from the answer's Link header.
  long long pages() const { return pages_; }

 private:
  friend Result<TopicListPage> FetchTopicList(const APIClient&, bool, const std::string&,
                                              long long);
  std::string body_;
  int status_code_ = 0;
  long long pages_ = 1;
  mutable bool checked_ = false;  // the fast reader took the whole text once
};

/// Topics without json: the page as received.
Result<TopicListPage> FetchTopicList(const APIClient& api, bool include_internal,
                                     const std::string& filter, long long page);

/// FetchTopicList, then each entry handed to `visit` as it is decoded. Gives the page count.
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
