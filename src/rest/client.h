#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/result.h"
#include "rest/curl_transport.h"
#include "rest/header.h"
#include "rest/request.h"
#include "rest/transport.h"

namespace vn::rest {

/// Where Client::Do puts a body: nowhere, the raw bytes, or a value decoded from JSON (or YAML).
class Target {
 public:
  using Decoder = std::function<Status(const nlohmann::json&)>;

  /// No target.
  Target() = default;
  /// The raw body is moved into `out`.
  static Target Bytes(std::string& out);
  /// The body is decoded into `value` (through its from_json conversion).
  template <typename T>
  static Target Into(T& value) {
    Target target;
    target.decode_ = [&value](const nlohmann::json& json) -> Status {
      try {
        if constexpr (std::is_same_v<T, nlohmann::json>) {
          value = json;
        } else {
          json.get_to(value);
        }
        return {};
      } catch (const nlohmann::json::exception& e) {
        return Fail(JsonErrorText(e.what()));
      }
    };
    return target;
  }

  bool none() const { return bytes_ == nullptr && !decode_; }
  std::string* bytes() const { return bytes_; }
  const Decoder& decoder() const { return decode_; }

  /// A library exception text without the library's "[json.exception...] " prefix.
  static std::string JsonErrorText(std::string_view what);

 private:
  std::string* bytes_ = nullptr;
  Decoder decode_;
};

/// The outcome of Client::Do: the response whenever the server answered (also with an error),
/// and the error, if any.
struct Outcome {
  std::optional<Response> response;
  std::optional<Error> error;
  bool ok() const { return !error.has_value(); }
  int status_code() const { return response ? response->status_code : 0; }
};

/// Settings of one client: transport (TLS, proxy, time-out), default headers and tracing.
struct ClientOptions {
  TransportOptions transport;
  /// Added to every request that has no non-empty value of that header.
  Header default_header;
  /// Dump requests and responses to the current trace printer.
  bool trace = true;
};

/// The "Error response from server. Status code: %v; message: %v" error of a non-2xx answer.
Error ErrorResponse(int status_code, std::string message);

/// Whether a body looks like JSON: after leading (Unicode) white space within the first
/// `peek_size` bytes it begins with "{" or "[".
bool IsJSON(std::string_view body, std::size_t peek_size = 1024);
/// The first YAML document as JSON (plain scalars typed as null, booleans and numbers where they
/// read so); fails with "EOF" when the text holds no document.
Result<nlohmann::json> YamlToJson(std::string_view text);
/// Decodes a successful answer's body into `result` (a decoding target) as Client::Do does: JSON
/// (its first value) or YAML; a body of white space only is "empty response body" unless the
/// status is 204.
Status DecodeBody(int status_code, const std::string& body, const Target& result);

/// Sends requests with default headers and decodes the answers.
class Client {
 public:
  explicit Client(ClientOptions options = {});
  /// A client over any transport (tests, or a transport stack built by the caller).
  Client(std::unique_ptr<Transport> transport, Header default_header);

  /// Sends `request`. A 2xx body goes to `result`; a non-2xx JSON body that decodes into
  /// `error_value` ends with no error (the caller reads `error_value`), any other non-2xx answer
  /// with an ErrorResponse.
  Outcome Do(const Request& request, const Target& result = {},
             const Target& error_value = {}) const;

  /// The request as it will be sent: built, default headers applied, Accept and Content-Type
  /// defaulted to "application/json".
  Result<HttpRequest> Prepare(const Request& request) const;

  Header& default_header() { return default_header_; }
  const Header& default_header() const { return default_header_; }

 private:
  std::unique_ptr<Transport> transport_;
  Header default_header_;
};

}  // namespace vn::rest
