#pragma once

#include <expected>
#include <string>
#include <utility>

namespace vn {

/// A failure as a value: `message` is the text the user reads. Failures of HTTP calls also carry
/// the status code and the server's own message (0 and empty otherwise).
struct Error {
  std::string message;
  int status_code = 0;
  std::string server_message;

  Error() = default;
  explicit Error(std::string text) : message(std::move(text)) {}
  Error(std::string text, int code, std::string server_text = {})
      : message(std::move(text)), status_code(code), server_message(std::move(server_text)) {}

  const std::string& what() const { return message; }
};

/// Either a value or an Error.
template <typename T>
using Result = std::expected<T, Error>;

/// The failed branch of a Result, for `return Fail("...")`.
inline std::unexpected<Error> Fail(std::string text) { return std::unexpected(Error(std::move(text))); }
inline std::unexpected<Error> Fail(Error error) { return std::unexpected(std::move(error)); }

/// A Result without a value: `Status ok = {};` or `return Fail("...")`.
using Status = Result<void>;

}  // namespace vn
