#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

namespace vn::sim {

/// Answers keep the member order of the records they carry.
using Json = nlohmann::ordered_json;

/// A refused request: the HTTP status and the `message` of the error body.
struct ApiError {
  int status = 400;
  std::string message;
};

template <typename T>
using ApiResult = std::expected<T, ApiError>;

inline std::unexpected<ApiError> Refuse(int status, std::string message) {
  return std::unexpected(ApiError{status, std::move(message)});
}

}  // namespace vn::sim
