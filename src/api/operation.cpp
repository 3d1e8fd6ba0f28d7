#include "api/operation.h"

#include "log/trace_printer.h"

namespace vn::api {

namespace detail {

Status Outcome(const rest::Outcome& outcome, const ErrorResponseBody& error_body) {
  if (!error_body.message.empty())
    return Fail(RestError(outcome.status_code(), error_body.message));
  if (outcome.error) return Fail(*outcome.error);
  // A refusal whose JSON body has no message must not pass for success (an empty record would
  // be printed followed by "OK").
  int code = outcome.status_code();
  if (outcome.response && (code < 200 || code > 299)) return Fail(RestError(code, ""));
  return {};
}

bool Traced() { return !trace::CurrentPrinter()->Discards(); }

}  // namespace detail

Status CallNoResult(const APIClient& api, const rest::Request& request) {
  ErrorResponseBody error_body;
  rest::Outcome outcome = api.GetClient().Do(request, {}, rest::Target::Into(error_body));
  return detail::Outcome(outcome, error_body);
}

}  // namespace vn::api
