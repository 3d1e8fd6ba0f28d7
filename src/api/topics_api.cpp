#include "api/topics_api.h"

#include <cstdint>
#include <utility>

#include "api/array_stream.h"
#include "api/link_header.h"
#include "api/models/json_members.h"
#include "api/rest_error.h"
#include "api/topic_list_scanner.h"
#include "core/env.h"
#include "rest/client.h"
#include "rest/limits.h"
#include "rest/request.h"
#include "rest/url_query.h"

namespace vn::api {

namespace {

using Json = nlohmann::json;

// Reads the topic list event by event into the records. Members other than the record's are
// skipped whatever they hold; a member of the wrong type fails with the text the tree decoding
// gives ("type must be string, but is number").
class TopicListReader {
 public:
  explicit TopicListReader(const TopicVisitor& visit) : visit_(visit) {}

  const std::string& error() const { return error_; }

  bool null() { return Scalar(Json::value_t::null); }
  bool boolean(bool) { return Scalar(Json::value_t::boolean); }
  bool number_integer(Json::number_integer_t value) { return Number(Json(value)); }
  bool number_unsigned(Json::number_unsigned_t value) { return Number(Json(value)); }
  bool number_float(Json::number_float_t value, const Json::string_t&) {
    return Number(Json(value));
  }
  bool binary(Json::binary_t&) { return Scalar(Json::value_t::binary); }

  bool string(Json::string_t& value) {
    if (skip_ > 0) return true;
    std::string* target = nullptr;
    switch (field_) {
      case Field::kName:
        target = &current_.name;
        break;
      case Field::kState:
        target = &current_.status.state;
        break;
      case Field::kMessage:
        target = &current_.status.message;
        break;
      case Field::kSkip:
        return true;
      default:
        return Scalar(Json::value_t::string);
    }
    *target = std::move(value);
    return true;
  }

  bool start_object(std::size_t) {
    if (skip_ > 0 || field_ == Field::kSkip) return Skip();
    if (level_ == Level::kList) {
      current_ = TopicInfo{};
      level_ = Level::kTopic;
      return true;
    }
    if (level_ == Level::kTopic && field_ == Field::kStatus) {
      level_ = Level::kStatus;
      field_ = Field::kNone;
      return true;
    }
    return Mismatch(Json::value_t::object);
  }

  bool end_object() {
    if (skip_ > 0) return Unskip();
    field_ = Field::kNone;
    if (level_ == Level::kStatus) {
      level_ = Level::kTopic;
    } else {
      level_ = Level::kList;
      visit_(std::move(current_));
    }
    return true;
  }

  bool start_array(std::size_t) {
    if (skip_ > 0 || field_ == Field::kSkip) return Skip();
    if (level_ == Level::kTop) {
      level_ = Level::kList;
      return true;
    }
    return Mismatch(Json::value_t::array);
  }

  bool end_array() {
    if (skip_ > 0) return Unskip();
    level_ = Level::kTop;
    return true;
  }

  bool key(Json::string_t& name) {
    if (skip_ > 0) return true;
    if (level_ == Level::kTopic) {
      field_ = name == "name"                 ? Field::kName
               : name == "partition_count"    ? Field::kPartitionCount
               : name == "replication_factor" ? Field::kReplicationFactor
               : name == "status"             ? Field::kStatus
                                              : Field::kSkip;
    } else {
      field_ = name == "state" ? Field::kState : name == "message" ? Field::kMessage : Field::kSkip;
    }
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    error_ = rest::Target::JsonErrorText(e.what());
    return false;
  }

 private:
  enum class Level { kTop, kList, kTopic, kStatus };
  enum class Field {
    kNone,
    kSkip,
    kName,
    kPartitionCount,
    kReplicationFactor,
    kStatus,
    kState,
    kMessage
  };

  bool Skip() {
    ++skip_;
    return true;
  }
  bool Unskip() {
    if (--skip_ == 0) field_ = Field::kNone;
    return true;
  }

  // A number goes through the same check as in the tree decoding: one that does not fit the
  // member is refused, not cut or wrapped.
  bool Number(const Json& value) {
    if (skip_ > 0 || field_ == Field::kSkip) return true;
    const char* key = field_ == Field::kPartitionCount      ? "partition_count"
                      : field_ == Field::kReplicationFactor ? "replication_factor"
                                                            : nullptr;
    if (key == nullptr) return Mismatch(Json::value_t::number_integer);
    long long& target =
        field_ == Field::kPartitionCount ? current_.partition_count : current_.replication_factor;
    try {
      detail::ReadInteger(value, key, target);
    } catch (const Json::exception& e) {
      error_ = rest::Target::JsonErrorText(e.what());
      return false;
    }
    return true;
  }

  // A scalar other than a number or text: null leaves the record as it is.
  bool Scalar(Json::value_t type) {
    if (skip_ > 0 || field_ == Field::kSkip) return true;
    if (type == Json::value_t::null) {
      if (level_ == Level::kList) visit_(TopicInfo{});
      return true;
    }
    return Mismatch(type);
  }

  // A value of `type` where the record wants another.
  bool Mismatch(Json::value_t type) {
    const char* wanted = "object";
    if (level_ == Level::kTop) {
      wanted = "array";
    } else if (field_ == Field::kName || field_ == Field::kState || field_ == Field::kMessage) {
      wanted = "string";
    } else if (field_ == Field::kPartitionCount || field_ == Field::kReplicationFactor) {
      wanted = "number";
    }
    error_ = std::string("type must be ") + wanted + ", but is " + Json(type).type_name();
    return false;
  }

  const TopicVisitor& visit_;
  TopicInfo current_;
  Level level_ = Level::kTop;
  Field field_ = Field::kNone;
  int skip_ = 0;
  std::string error_;
};

// The decoding of a list answer that is not JSON text, as the REST layer does it.
Status DecodeYamlTopicList(std::string_view body, int status_code, const TopicVisitor& visit) {
  Result<Json> decoded = rest::YamlToJson(body);
  if (!decoded) {
    if (decoded.error().message != "EOF") return Fail(decoded.error());
    if (status_code != 204) return Fail("empty response body");
    return {};
  }
  try {
    TopicList topics;
    if (!decoded->is_null()) decoded->get_to(topics);
    for (TopicInfo& topic : topics) visit(std::move(topic));
    return {};
  } catch (const Json::exception& e) {
    return Fail(rest::Target::JsonErrorText(e.what()));
  }
}

// The general reader, for texts the fast one leaves: a fault, which it names, or a form the fast
// reader does not take.
Status DecodeTopicListInGeneral(std::string_view body, const TopicVisitor& visit) {
  TopicListReader reader(visit);
  if (!Json::sax_parse(body.begin(), body.end(), &reader, Json::input_format_t::json,
                       /*strict=*/false)) {
    return Fail(reader.error());
  }
  return {};
}

}  // namespace

Status DecodeTopicList(std::string_view body, const TopicVisitor& visit) {
  // The fast reader checks the whole text before it decodes, so a text it leaves to the general
  // reader has visited nothing yet.
  if (ScanTopicList(body, nullptr)) {
    ScanTopicList(body, &visit);
    return {};
  }
  return DecodeTopicListInGeneral(body, visit);
}

Status DecodeTopicList(std::string_view body, TopicList& topics) {
  // Real entries are longer than this, so the list does not grow by copying (a list of shorter
  // ones still grows as usual); capacity left unused is never touched and costs no memory.
  constexpr std::size_t kShortestEntry = 64;
  topics.reserve(topics.size() + body.size() / kShortestEntry);
  Status decoded =
      DecodeTopicList(body, [&topics](TopicInfo&& topic) { topics.push_back(std::move(topic)); });
  if (!decoded) topics.clear();
  return decoded;
}

namespace {

rest::Request TopicsRequest(const APIClient& api, bool json, bool include_internal,
                            const std::string& filter, long long page) {
  rest::Request request = rest::GetRequest(api.Url("/ui/topics"));
  if (!filter.empty()) request.Query("topic_filter", filter);
  if (include_internal) request.Query("include_internal", "true");
  if (page > 0) {
    request.Query("page", std::to_string(page));
    if (json) request.Query("per_page", "1000");
  }
  request.Query("mode", "cli");
  return request;
}

}  // namespace

Status StreamTopicsJson(const APIClient& api, bool include_internal, const std::string& filter,
                        long long page, rest::BodySink sink) {
  return CallNoResult(
      api, TopicsRequest(api, true, include_internal, filter, page).BodyTo(std::move(sink)));
}

struct TopicListStream::State {
  State(const TopicVisitor& visit, std::uint64_t limit)
      : visit(visit), reader(visit), stream(reader, limit) {}
  const TopicVisitor& visit;
  TopicEntryReader reader;
  ArrayStream stream;
};

TopicListStream::TopicListStream(const TopicVisitor& visit, std::uint64_t limit)
    : state_(std::make_unique<State>(visit, limit)) {}

TopicListStream::~TopicListStream() = default;

Status TopicListStream::Feed(std::string_view piece) { return state_->stream.Feed(piece); }

Status TopicListStream::Finish(int status_code) {
  ArrayStream& stream = state_->stream;
  const TopicVisitor& visit = state_->visit;
  if (stream.Finish()) return {};
  const std::string& rest = stream.rest();
  if (stream.whole()) {
    return rest::IsJSON(rest) ? DecodeTopicList(rest, visit)
                              : DecodeYamlTopicList(rest, status_code, visit);
  }
  // The first records are the stand-in's, or were handed on already.
  std::size_t skip = stream.skip();
  return DecodeTopicListInGeneral(rest, [&](TopicInfo&& topic) {
    if (skip > 0) {
      --skip;
    } else {
      visit(std::move(topic));
    }
  });
}

Result<long long> VisitTopics(const APIClient& api, bool include_internal,
                              const std::string& filter, long long page,
                              const TopicVisitor& visit) {
  TopicListStream stream(visit, rest::LimitsFrom(ProcessEnvironment()).answer_bytes);
  return StreamList(api, TopicsRequest(api, false, include_internal, filter, page), stream);
}

Result<Answer<TopicList>> Topics(const APIClient& api, bool include_internal,
                                 const std::string& filter, long long page) {
  Answer<TopicList> answer;
  auto pages = VisitTopics(api, include_internal, filter, page, [&answer](TopicInfo&& topic) {
    answer.value.push_back(std::move(topic));
  });
  if (!pages) return Fail(pages.error());
  answer.pages = *pages;
  return answer;
}

Result<Answer<TopicDetail>> GetTopic(const APIClient& api, std::string_view name, bool json) {
  return Call<TopicDetail>(api, rest::GetRequest(api.Url("/ui/topics/" + rest::PathEscape(name))),
                           json);
}

}  // namespace vn::api
