#include "api/raw_answer.h"

#include "api/rest_error.h"
#include "core/strings.h"
#include "i18n/i18n.h"
#include "log/vnlog.h"
#include "rest/client.h"

namespace vn::api {

namespace {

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

// One request sent and its answer logged: the body, the error body and the outcome.
struct Exchange {
  std::string body;
  ErrorResponseBody error_body;
  rest::Outcome outcome;

  // The failure the answer's status or error body makes (a refusal without a message must not
  // pass for success), or none.
  Status Refusal() const {
    int code = outcome.status_code();
    if (!error_body.message.empty()) return Fail(RestError(code, error_body.message));
    if (code < 200 || code > 299) return Fail(RestError(code, ""));
    return {};
  }
};

// Sends `request`; a failure to get an answer at all is logged and returned.
Result<Exchange> Send(const APIClient& api, const rest::Request& request) {
  Exchange exchange;
  exchange.outcome = api.GetClient().Do(request, rest::Target::Bytes(exchange.body),
                                        rest::Target::Into(exchange.error_body));
  if (exchange.outcome.error) {
    vnlog::Errorf("Error : %s", {exchange.outcome.error->message});
    return Fail(*exchange.outcome.error);
  }
  vnlog::Infof("Response Headers: %v", {HeaderText(exchange.outcome.response->header)});
  // The body is copied into the log's arguments: only when the log shows it.
  if (vnlog::Default().threshold() <= vnlog::kInfo) {
    vnlog::Infof("Result %d:%s", {exchange.outcome.status_code(), exchange.body});
  }
  return exchange;
}

}  // namespace

Result<RawAnswer> DoRequest(const APIClient& api, const rest::Request& request) {
  Result<Exchange> sent = Send(api, request);
  if (!sent) return Fail(sent.error());
  Exchange& exchange = *sent;
  rest::Header& header = exchange.outcome.response->header;
  RawAnswer answer;
  std::string length = rest::HeaderGet(header, "Content-Length");
  vnlog::Infof("Content length: %s", {length});
  if (rest::HeaderHasValue(header, "Content-Length")) {
    auto parsed = ParseInt(length);
    if (!parsed || *parsed < INT32_MIN || *parsed > INT32_MAX) {
      Error error("strconv.ParseInt: parsing \"" + length + "\": invalid syntax");
      vnlog::Errorf("Error parsing content-length header : %s", {error.message});
      return Fail(error);
    }
    if (*parsed == 0) {
      if (Status refused = exchange.Refusal(); !refused) return Fail(refused.error());
      return answer;
    }
  }
  std::string type = rest::HeaderGet(header, "Content-Type");
  bool text = type.find("text/plain") != std::string::npos ||
              type.find("application/octet-stream") != std::string::npos ||
              type.find("application/zip") != std::string::npos;
  if (!text) {
    if (type.find("application/json") == std::string::npos) {
      return Fail(T("UNSUPPORTED_CONTENT_TYPE", {{"ContentType", type}}));
    }
    vnlog::Infof("Type : %v", {"string"});
    answer.json = true;
  }
  if (Status refused = exchange.Refusal(); !refused) return Fail(refused.error());
  answer.body = std::move(exchange.body);
  if (text) answer.header = std::move(header);
  return answer;
}

Status DoRequestNoAnswer(const APIClient& api, const rest::Request& request) {
  Result<Exchange> sent = Send(api, request);
  if (!sent) return Fail(sent.error());
  return sent->Refusal();
}

}  // namespace vn::api
