#include "api/kafka_users_api.h"

#include <cstdint>
#include <optional>
#include <string>

#include "api/curl_line.h"
#include "api/raw_answer.h"
#include "core/env.h"
#include "log/trace_printer.h"
#include "log/vnlog.h"
#include "rest/limits.h"
#include "rest/request.h"
#include "rest/url_query.h"
#include "rest/url_text.h"

namespace vn::api {

namespace {

constexpr std::string_view kUsersPath = "/strimzi/kafkauser";

std::string UserUrl(const APIClient& api, std::string_view name) {
  return api.Url(kUsersPath) + "/" + rest::PathEscape(name);
}

// The JSON text of a request body; a record that cannot be written (text that is not UTF-8) is
// logged and becomes the call's error.
template <typename T>
Result<std::string> BodyText(const T& record) {
  try {
    // ordered_json keeps the members in the order the record's to_json wrote them; plain json
    // would sort them by name.
    return nlohmann::ordered_json(record).dump();
  } catch (const nlohmann::json::exception& e) {
    std::string text = rest::JsonExceptionText(e.what());
    vnlog::Errorf("Error : %s", {text});
    return Fail(text);
  }
}

// Traces the call and builds its request.
rest::Request Traced(std::string_view method, const std::string& url,
                     const std::optional<std::string>& body) {
  vnlog::Infof("Kafkauser API endpoint : %s", {rest::RedactedUrl(url)});
  vnlog::Infof(
      "%s",
      {CurlLine(method,
                {{"Accept", "application/json"}, {"Authorization", kAuthorizationPlaceholder}}, url,
                body)});
  rest::Request request(url, std::string(method));
  if (body) request.Body(*body);
  return request;
}

// Traces the call, sends it through the common handler and gives the text of a JSON answer
// (nothing for an answer of another type).
Result<std::string> Send(const APIClient& api, std::string_view method, const std::string& url,
                         const std::optional<std::string>& body) {
  Result<RawAnswer> answer = DoRequest(api, Traced(method, url, body));
  if (!answer) return Fail(answer.error());
  if (!answer->json) return std::string();
  return std::move(answer->body);
}

// The user list of a text held whole, read as a streamed one is (without a JSON tree).
Result<KafkauserList> ReadKafkauserList(std::string_view text) {
  KafkauserList list;
  // The stream keeps a reference to its visitor: the visitor must outlive it.
  const KafkauserVisitor visit = [&list](KafkauserListItem&& user) {
    list.push_back(std::move(user));
  };
  KafkauserListStream stream(visit, UINT64_MAX);
  Status read = stream.Feed(text);
  if (read) read = stream.Finish();
  if (!read) return Fail(read.error());
  return list;
}

// The answer text together with its record (an empty answer leaves the record empty).
template <typename T>
Result<Answer<T>> Decoded(Result<std::string> text, Result<T> (*decode)(std::string_view)) {
  if (!text) return Fail(text.error());
  Answer<T> answer;
  answer.json = std::move(*text);
  // Keeps empty text away from the decoder, so a successful answer without a body stays a success
  // with a default record.
  if (answer.json.empty()) return answer;
  // Decoding must read answer.json, because text was moved from above.
  Result<T> value = decode(answer.json);
  if (!value) return Fail(value.error());
  answer.value = std::move(*value);
  return answer;
}

}  // namespace

Result<Answer<KafkauserList>> ListKafkaUsers(const APIClient& api) {
  return Decoded(Send(api, "GET", api.Url(kUsersPath), std::nullopt), ReadKafkauserList);
}

Result<bool> VisitKafkaUsers(const APIClient& api, const KafkauserVisitor& visit) {
  if (vnlog::Default().threshold() <= vnlog::kInfo || !trace::CurrentPrinter()->Discards()) {
    auto users = ListKafkaUsers(api);
    if (!users) return Fail(users.error());
    for (KafkauserListItem& user : users->value) visit(std::move(user));
    return true;
  }
  KafkauserListStream stream(visit, rest::LimitsFrom(ProcessEnvironment()).answer_bytes);
  rest::Request request = Traced("GET", api.Url(kUsersPath), std::nullopt);
  request.BodyTo([&stream](std::string_view piece) { return stream.Feed(piece); });
  Result<RawAnswer> answer = DoRequest(api, request);
  if (!answer) return Fail(answer.error());
  if (!answer->json) return false;
  if (Status read = stream.Finish(); !read) return Fail(read.error());
  return true;
}

Result<Answer<Kafkauser>> GetKafkaUser(const APIClient& api, std::string_view name) {
  return Decoded(Send(api, "GET", UserUrl(api, name), std::nullopt), DecodeKafkauser);
}

Result<Answer<Kafkauser>> CreateKafkaUser(const APIClient& api, const KafkauserWithConfig& user) {
  Result<std::string> body = BodyText(user);
  if (!body) return Fail(body.error());
  return Decoded(Send(api, "POST", api.Url("/strimzi/ui/kafkauser"), *body), DecodeKafkauser);
}

Status DeleteKafkaUser(const APIClient& api, std::string_view name) {
  return DoRequestNoAnswer(api, Traced("DELETE", UserUrl(api, name), std::nullopt));
}

Result<Answer<Kafkauser>> ModifyKafkaUser(const APIClient& api, std::string_view name,
                                          const KafkauserPatch& patch) {
  Result<std::string> body = BodyText(patch);
  if (!body) return Fail(body.error());
  return Decoded(Send(api, "PATCH", UserUrl(api, name), *body), DecodeKafkauser);
}

}  // namespace vn::api
