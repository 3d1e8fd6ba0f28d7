#pragma once

#include <string>
#include <string_view>

#include "api/api_client.h"
#include "api/models/topic.h"
#include "api/operation.h"
#include "core/result.h"

namespace vn::api {

/// GET /ui/topics: one page of the topic list (`page` 0 asks for no page). Query: `topic_filter`
/// (when not empty, matched by the server), `include_internal=true`, `page`, `per_page=1000` (with
/// json and a page), `mode=cli`. The page count comes from the `Link` header (1 with json).
Result<Answer<TopicList>> Topics(const APIClient& api, bool json, bool include_internal,
                                 const std::string& filter, long long page);

/// GET /ui/topics/{name}: one topic with its partitions and configuration.
Result<Answer<TopicDetail>> GetTopic(const APIClient& api, std::string_view name, bool json);

/// Decodes a topic list answer straight into its records, without building a JSON tree (a list
/// of many thousand topics then costs little more than the records). Text after the first JSON
/// value is ignored; null reads as an empty list.
Status DecodeTopicList(std::string_view body, TopicList& topics);

}  // namespace vn::api
