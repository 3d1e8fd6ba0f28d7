#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "rest/header.h"

namespace vn::rest {

/// One file part of a multipart body; an empty type is sent as "application/octet-stream".
struct File {
  std::string name;
  std::string content;
  std::string type;
};

/// A body read piece by piece while it is sent (an upload from a file), so it is never held
/// whole in memory. Its length is known before sending and goes out as Content-Length.
struct BodySource {
  long long length = 0;
  /// Fills at most `size` bytes of `buffer` and says how many; 0 only at the end.
  std::function<Result<size_t>(char* buffer, size_t size)> read;
};

/// Receives the body of a successful (2xx) answer piece by piece as it arrives (a download into
/// a file) instead of memory; a failure stops the transfer. Other answers are read as usual.
using BodySink = std::function<Status(std::string_view piece)>;

/// A request ready for the transport: method (never empty), final URL, headers and body.
struct HttpRequest {
  std::string method = "GET";
  std::string url;
  Header header;
  std::optional<std::string> body;
  /// A streamed body, sent instead of `body`.
  std::optional<BodySource> body_source;
  /// Where a successful answer's body goes; none keeps it in the Response.
  BodySink body_sink;
  /// The body carries a credential (a refresh token, a device code, a key): a redirect to
  /// another origin is not followed.
  bool credential_body = false;
};

/// A JSON library exception text without the library's "[json.exception...] " prefix.
std::string JsonExceptionText(std::string_view what);

/// Escapes backslashes and double quotes for a quoted multipart header parameter.
std::string EscapeQuotes(std::string_view text);

/// A request built by chaining setters; Build() turns it into an HttpRequest.
class Request {
 public:
  explicit Request(std::string url = {}, std::string method = {});

  Request& Method(std::string method);
  /// Appends a value to a header (name in canonical form).
  Request& Add(std::string_view name, std::string value);
  /// Replaces every value of a header by this one.
  Request& Set(std::string_view name, std::string value);
  /// Appends a query value, merged into the URL's own query at build time.
  Request& Query(const std::string& name, std::string value);
  /// Appends a form field value.
  Request& Field(const std::string& name, std::string value);
  /// Appends a file part under the form field `field`.
  Request& File(const std::string& field, std::string file_name, std::string content,
                std::string type = {});
  /// A body sent as these bytes.
  Request& Body(std::string bytes);
  /// A body read from `source` while it is sent.
  Request& BodyFrom(BodySource source);
  /// A successful answer's body handed to `sink` as it arrives.
  Request& BodyTo(BodySink sink);
  /// Marks the body as carrying a credential (see HttpRequest::credential_body).
  Request& CredentialBody();
  /// A body sent as the JSON encoding of `value` (building fails with "Invalid JSON request: %v"
  /// when it cannot be encoded).
  Request& JsonBody(const nlohmann::json& value);
  Request& JsonBody(const nlohmann::ordered_json& value);
  /// A body sent as the JSON encoding of any value with a to_json conversion (field order kept).
  template <typename T>
  Request& JsonBody(const T& value) {
    try {
      return JsonBody(nlohmann::ordered_json(value));
    } catch (const nlohmann::json::exception& e) {
      return BodyError(e.what());
    }
  }

  /// The transport form: URL with the merged query, the chosen body (multipart, form or custom)
  /// and the headers.
  Result<HttpRequest> Build() const;

  const std::string& method() const { return method_; }
  const std::string& raw_url() const { return raw_url_; }
  const Header& header() const { return header_; }
  const Values& query_params() const { return query_params_; }
  const Values& form_params() const { return form_params_; }
  const std::map<std::string, std::vector<rest::File>>& files() const { return files_; }

 private:
  Request& BodyError(std::string what);

  std::string method_;
  std::string raw_url_;
  Header header_;
  Values query_params_;
  Values form_params_;
  std::map<std::string, std::vector<rest::File>> files_;
  std::optional<std::string> body_;
  std::optional<BodySource> body_source_;
  BodySink body_sink_;
  bool credential_body_ = false;
  std::optional<std::string> body_error_;
};

/// Requests for `url`: without method (sent as GET), GET, POST, PUT, DELETE and PATCH.
Request NewRequest(std::string url);
Request GetRequest(std::string url);
Request PostRequest(std::string url);
Request PutRequest(std::string url);
Request DeleteRequest(std::string url);
Request PatchRequest(std::string url);

}  // namespace vn::rest
