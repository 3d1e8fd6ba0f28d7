#pragma once

#include <string>
#include <string_view>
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
/// Whether requests are traced now.
bool Traced();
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

/// Sends a list `request` whose successful answer goes to `stream` (Feed(piece) as it arrives,
/// or the whole text at once when traced: a traced answer is shown whole, so it is held whole),
/// then Finish(status code). Gives the page count from the answer's Link header.
template <typename Stream>
Result<long long> StreamList(const APIClient& api, rest::Request request, Stream& stream) {
  bool traced = detail::Traced();
  if (!traced) request.BodyTo([&stream](std::string_view piece) { return stream.Feed(piece); });
  std::string body;
  ErrorResponseBody error_body;
  rest::Outcome outcome =
      api.GetClient().Do(request, rest::Target::Bytes(body), rest::Target::Into(error_body));
  if (Status status = detail::Outcome(outcome, error_body); !status) return Fail(status.error());
  if (traced) {
    if (Status fed = stream.Feed(body); !fed) return Fail(fed.error());
    body = std::string();
  }
  if (Status decoded = stream.Finish(outcome.status_code()); !decoded) {
    return Fail(decoded.error());
  }
  return outcome.response ? TotalPages(outcome.response->header) : 1;
}

}  // namespace vn::api
