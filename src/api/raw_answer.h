#pragma once

#include <string>

#include "api/api_client.h"
#include "core/result.h"
#include "rest/header.h"
#include "rest/request.h"

namespace vn::api {

/// The answer of one request made through the common handler (used by the Kafka user,
/// certificate and schema registry families, which build their own requests).
struct RawAnswer {
  /// The body as received: JSON text, or a text, binary or zip body. Empty when the answer had
  /// none, or when the request's body sink took it.
  std::string body;
  /// The response headers of a text, binary or zip body.
  rest::Header header;
  /// Whether the answer was JSON (its text in `body`, or handed to the request's body sink).
  bool json = false;
};

/// Performs `request` through the client: text/plain, octet-stream and zip answers come back as
/// they are, JSON answers as their text; other content types are refused. An answer of another
/// status than 2xx, or one whose error body carries a message, is a failure (a RestError when the
/// server gave a message).
Result<RawAnswer> DoRequest(const APIClient& api, const rest::Request& request);

/// Performs `request` for its outcome alone: the answer's body is not looked at.
Status DoRequestNoAnswer(const APIClient& api, const rest::Request& request);

}  // namespace vn::api
