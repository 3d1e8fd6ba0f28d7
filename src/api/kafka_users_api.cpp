/*
 * Runs the Kafka user operations as a short pipeline: a record is turned into body text where one
 * is needed, Send traces and performs the request, and Decoded pairs the answer text with the
 * record parsed from it. A failure at one step becomes the error of the whole call, and the later
 * steps are skipped. Deletion stops after Send, as it has no record to give back.
 */
#include "api/kafka_users_api.h"

#include <optional>
#include <string>

#include "api/call_result.h"
#include "api/curl_line.h"
#include "log/vnlog.h"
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

// Traces the call, sends it through the common handler and gives the answer text.
Result<std::string> Send(const APIClient& api, std::string_view method, const std::string& url,
                         const std::optional<std::string>& body, CallResult::Want want) {
  vnlog::Infof("Kafkauser API endpoint : %s", {rest::RedactedUrl(url)});
  // Traced before sending, so a call that fails has been logged too. The Authorization header is
  // shown as a placeholder constant.
  vnlog::Infof(
      "%s",
      {CurlLine(method,
                {{"Accept", "application/json"}, {"Authorization", kAuthorizationPlaceholder}}, url,
                body)});
  rest::Request request(url, std::string(method));
  // No body and an empty body differ: only an absent one leaves the request untouched.
  if (body) request.Body(*body);
  CallResult result = DoRequest(api, request, want);
  if (result.Err) return Fail(*result.Err);
  // A member of a local is not moved implicitly on return, so without the move the whole answer
  // text would be copied.
  return std::move(result.JSON);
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
  return Decoded(Send(api, "GET", api.Url(kUsersPath), std::nullopt, CallResult::Want::kText),
                 DecodeKafkauserList);
}

Result<Answer<Kafkauser>> GetKafkaUser(const APIClient& api, std::string_view name) {
  return Decoded(Send(api, "GET", UserUrl(api, name), std::nullopt, CallResult::Want::kText),
                 DecodeKafkauser);
}

Result<Answer<Kafkauser>> CreateKafkaUser(const APIClient& api, const KafkauserWithConfig& user) {
  Result<std::string> body = BodyText(user);
  if (!body) return Fail(body.error());
  // Creation posts to a path of its own, so a change to kUsersPath does not reach it.
  return Decoded(
      Send(api, "POST", api.Url("/strimzi/ui/kafkauser"), *body, CallResult::Want::kText),
      DecodeKafkauser);
}

Status DeleteKafkaUser(const APIClient& api, std::string_view name) {
  Result<std::string> sent =
      Send(api, "DELETE", UserUrl(api, name), std::nullopt, CallResult::Want::kNothing);
  if (!sent) return Fail(sent.error());
  return {};
}

Result<Answer<Kafkauser>> ModifyKafkaUser(const APIClient& api, std::string_view name,
                                          const KafkauserPatch& patch) {
  Result<std::string> body = BodyText(patch);
  if (!body) return Fail(body.error());
  return Decoded(Send(api, "PATCH", UserUrl(api, name), *body, CallResult::Want::kText),
                 DecodeKafkauser);
}

}  // namespace vn::api
