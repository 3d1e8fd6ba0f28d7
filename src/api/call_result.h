#pragma once

#include <optional>
#include <string>

#include "api/api_client.h"
#include "core/result.h"
#include "rest/client.h"
#include "rest/header.h"
#include "rest/request.h"

namespace vn::api {

/// The outcome of one request made through the common handler (used by the Kafka user,
/// certificate and schema registry families, which build their own requests).
struct CallResult {
  /// What the caller wants back.
  enum class Want { kNothing, kText, kBytes, kDecoded };

  /// The raw JSON text of a JSON answer.
  std::string JSON;
  /// The body of a text, binary or (for kText) JSON answer.
  std::string Bytes;
  /// The decoded JSON answer (kDecoded).
  nlohmann::json Value;
  /// The response headers, set for text and binary bodies.
  rest::Header Header;
  /// Whether the answer was JSON (its text in JSON, or handed to the request's body sink).
  bool IsJSON = false;
  /// The outcome.
  std::optional<Error> Err;
};

/// Performs `request` through the client and fills a CallResult: text/plain, octet-stream and
/// zip answers come back as bytes with their headers; JSON answers as text (kText, kBytes) or
/// decoded (kDecoded); other content types are refused.
CallResult DoRequest(const APIClient& api, const rest::Request& request, CallResult::Want want);

}  // namespace vn::api
