#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "core/result.h"

namespace vn::api {

/// The JSON error body of the admin API.
struct ErrorResponseBody {
  std::string message;
};
void from_json(const nlohmann::json& json, ErrorResponseBody& body);

/// The error of a call the server refused: status code and the server's message, with the text
/// "Error response from server. Status code: <code>. <message>".
Error RestError(int code, std::string message);

/// Whether `error` is a RestError with status `code` carrying the server's own message (an answer
/// without one, or not JSON, fails in another form).
bool IsRestError(const Error& error, int code);

}  // namespace vn::api
