/*
 * Turns one REST exchange into a CallResult, with each exit of DoRequest leaving the fields its
 * kind of answer fills. Transport errors end it first, then the caller's wish for no body, then
 * the Content-Length, and only then does the Content-Type choose between bytes and JSON. Bodies
 * are stored even for a refusal, so a caller has to look at Err before using them.
 */
#include "api/call_result.h"

#include "api/rest_error.h"
#include "core/strings.h"
#include "i18n/i18n.h"
#include "log/vnlog.h"

namespace vn::api {

namespace {

// Gives, for two headers, text such as "map[A:[1 2] B:[3]]": the values of one name are joined by
// spaces.
std::string HeaderText(const rest::Header& header) {
  std::string text = "map[";
  bool first = true;
  for (const auto& [name, values] : header) {
    if (!first) text += ' ';
    first = false;
    text += name + ":[" + Join(values, " ") + "]";
  }
  return text + "]";
}

// The error when the server's error body carried a message, else none.
std::optional<Error> MessageError(int code, const ErrorResponseBody& body) {
  // An empty message yields no error here, which leaves the status code to decide in
  // outcome_error.
  if (body.message.empty()) return std::nullopt;
  return RestError(code, body.message);
}

}  // namespace

CallResult DoRequest(const APIClient& api, const rest::Request& request, CallResult::Want want) {
  CallResult result;
  ErrorResponseBody error_body;
  std::string body;
  rest::Outcome outcome =
      api.GetClient().Do(request, rest::Target::Bytes(body), rest::Target::Into(error_body));
  int code = outcome.status_code();
  if (outcome.error) {
    result.Err = outcome.error;
    vnlog::Errorf("Error : %s", {outcome.error->message});
    return result;
  }
  const rest::Header& header = outcome.response->header;
  vnlog::Infof("Response Headers: %v", {HeaderText(header)});
  // The body is copied into the log's arguments: only when the log shows it.
  if (vnlog::Default().threshold() <= vnlog::kInfo) vnlog::Infof("Result %d:%s", {code, body});
  // A refusal without a message must not pass for success.
  auto outcome_error = [&]() -> std::optional<Error> {
    if (auto error = MessageError(code, error_body)) return error;
    // A 404 without a message still becomes an error, while 204 passes.
    if (code < 200 || code > 299) return RestError(code, "");
    return std::nullopt;
  };
  if (want == CallResult::Want::kNothing) {
    result.Err = outcome_error();
    return result;
  }
  std::string length = rest::HeaderGet(header, "Content-Length");
  vnlog::Infof("Content length: %s", {length});
  if (rest::HeaderHasValue(header, "Content-Length")) {
    auto parsed = ParseInt(length);
    if (!parsed || *parsed < INT32_MIN || *parsed > INT32_MAX) {
      Error error("strconv.ParseInt: parsing \"" + length + "\": invalid syntax");
      vnlog::Errorf("Error parsing content-length header : %s", {error.message});
      result.Err = error;
      return result;
    }
    // An empty answer ends here, before the type check, so a 200 with length 0 and no Content-Type
    // is still a success.
    if (*parsed == 0) {
      result.Err = outcome_error();
      return result;
    }
  }
  std::string type = rest::HeaderGet(header, "Content-Type");
  // Searched for as a substring, so parameters such as "; charset=utf-8" after the type do no
  // harm.
  if (type.find("text/plain") != std::string::npos ||
      type.find("application/octet-stream") != std::string::npos ||
      type.find("application/zip") != std::string::npos) {
    result.Bytes = std::move(body);
    result.Header = header;
    result.Err = outcome_error();
    return result;
  }
  if (type.find("application/json") == std::string::npos) {
    result.Err = Error(T("UNSUPPORTED_CONTENT_TYPE", {{"ContentType", type}}));
    return result;
  }
  vnlog::Infof("Type : %v", {want == CallResult::Want::kDecoded ? "map" : "string"});
  result.IsJSON = true;
  // Copied, not moved: the body is still needed below, for parsing or for Bytes.
  result.JSON = body;
  if (want == CallResult::Want::kDecoded) {
    try {
      result.Value = nlohmann::json::parse(body);
    } catch (const nlohmann::json::exception& e) {
      // The server's refusal outranks the parse failure: broken JSON with status 500 reports the
      // 500, with status 200 the JSON error.
      if (auto error = outcome_error()) {
        result.Err = error;
      } else {
        result.Err = Error(rest::Target::JsonErrorText(e.what()));
      }
      return result;
    }
  } else {
    result.Bytes = std::move(body);
  }
  result.Err = outcome_error();
  return result;
}

}  // namespace vn::api
