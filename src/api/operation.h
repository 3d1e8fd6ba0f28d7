#pragma once

#include <string>
#include <utility>

#include "api/api_client.h"
#include "api/link_header.h"
#include "api/rest_error.h"
#include "core/result.h"
#include "rest/client.h"
#include "rest/request.h"

namespace vn::api {

/// The answer of one operation: the decoded record, or (in JSON mode) the body as received,
/// and the page count of list operations.
template <typename T>
struct Answer {
  T value{};
  std::string json;
  long long pages = 1;
};

namespace detail {
/// The outcome shared by every operation: a server message becomes a RestError; otherwise the
/// REST layer's error; a non-2xx answer without a message is still a failure.
Status Outcome(const rest::Outcome& outcome, const ErrorResponseBody& error_body);
}  // namespace detail

/// Sends `request` and decodes the answer into T, or with `json` returns the raw body text.
/// With `paged`, the page count is read from the `Link` header (JSON mode always reports 1).
template <typename T>
Result<Answer<T>> Call(const APIClient& api, const rest::Request& request, bool json = false,
                       bool paged = false) {
  Answer<T> answer;
  ErrorResponseBody error_body;
  rest::Target target = json ? rest::Target::Bytes(answer.json) : rest::Target::Into(answer.value);
  rest::Outcome outcome = api.GetClient().Do(request, target, rest::Target::Into(error_body));
  if (Status status = detail::Outcome(outcome, error_body); !status) return Fail(status.error());
  if (paged && !json && outcome.response) answer.pages = TotalPages(outcome.response->header);
  return answer;
}

/// Sends `request` for an operation whose answer carries nothing but its outcome.
Status CallNoResult(const APIClient& api, const rest::Request& request);

}  // namespace vn::api
