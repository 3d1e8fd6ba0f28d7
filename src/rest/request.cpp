/*
 * Gathers the pieces of an HTTP request through chained setters and turns them into an HttpRequest
 * in Build(). Setters never report a failure themselves: a JSON encoding error is stored and comes
 * out of Build(), as does a URL whose query cannot be merged. Raw bytes, a streamed source and a
 * stored JSON error compete for one body, and the latest of them wins. Files and form fields are
 * kept apart from these and take precedence when building. Build() copies from the request and
 * leaves it unchanged.
 */
#include "rest/request.h"

#include <random>

#include "rest/url_query.h"

namespace vn::rest {

namespace {

// Takes the low 8 bits of 30 random draws and writes each as two hex digits (0xa7 gives "a7"), 60
// characters in all, within the 70 that MIME allows. Parts are not searched for the boundary, so
// its randomness is what keeps it from occurring in them.
std::string RandomBoundary() {
  static constexpr char kHexDigits[] = "0123456789abcdef";
  std::random_device random;
  std::string boundary;
  boundary.reserve(60);
  for (int i = 0; i < 30; ++i) {
    unsigned byte = random() & 0xff;
    boundary += kHexDigits[byte >> 4];
    boundary += kHexDigits[byte & 15];
  }
  return boundary;
}

// Writes parts the way a multipart writer does: "--boundary" before the first part, CRLF and
// "--boundary" before the others, CRLF "--boundary--" CRLF at the end.
class MultipartWriter {
 public:
  // Keeps a reference to `out`, which must outlive the writer. The boundary is drawn once, so the
  // parts and FormDataContentType() agree on it.
  explicit MultipartWriter(std::string& out) : out_(out), boundary_(RandomBoundary()) {}

  void Part(const std::vector<std::pair<std::string, std::string>>& headers,
            std::string_view content) {
    // The CRLF belongs to the delimiter, not to the previous part, so content goes out byte for
    // byte without an added line end.
    out_ += first_ ? "--" : "\r\n--";
    first_ = false;
    out_ += boundary_;
    out_ += "\r\n";
    for (const auto& [name, value] : headers) {
      out_ += name;
      out_ += ": ";
      out_ += value;
      out_ += "\r\n";
    }
    out_ += "\r\n";
    out_.append(content);
  }

  // Call once, after the last Part(): the trailing "--" is how a receiver knows that no more parts
  // follow.
  void Close() {
    out_ += first_ ? "--" : "\r\n--";
    out_ += boundary_;
    out_ += "--\r\n";
  }

  std::string FormDataContentType() const { return "multipart/form-data; boundary=" + boundary_; }

 private:
  std::string& out_;
  std::string boundary_;
  bool first_ = true;
};

}  // namespace

// "[json.exception.type_error.316] invalid byte" becomes "invalid byte". Text without the prefix,
// or without a closing "] ", is returned whole.
std::string JsonExceptionText(std::string_view what) {
  if (what.starts_with("[json.exception.")) {
    size_t close = what.find("] ");
    if (close != std::string_view::npos) what.remove_prefix(close + 2);
  }
  return std::string(what);
}

// For example, a"b\c becomes a\"b\\c, so a quote in a file name cannot end the parameter early.
std::string EscapeQuotes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out;
}

Request::Request(std::string url, std::string method)
    : method_(std::move(method)), raw_url_(std::move(url)) {}

Request& Request::Method(std::string method) {
  method_ = std::move(method);
  return *this;
}

Request& Request::Add(std::string_view name, std::string value) {
  // Canonical keys make "content-type" and "Content-Type" one entry; Build() relies on this when
  // it replaces "Content-Type" by its exact name.
  header_[CanonicalHeaderKey(name)].push_back(std::move(value));
  return *this;
}

Request& Request::Set(std::string_view name, std::string value) {
  header_[CanonicalHeaderKey(name)] = {std::move(value)};
  return *this;
}

Request& Request::Query(const std::string& name, std::string value) {
  query_params_[name].push_back(std::move(value));
  return *this;
}

Request& Request::Field(const std::string& name, std::string value) {
  form_params_[name].push_back(std::move(value));
  return *this;
}

Request& Request::File(const std::string& field, std::string file_name, std::string content,
                       std::string type) {
  files_[field].push_back({std::move(file_name), std::move(content), std::move(type)});
  return *this;
}

// Clears the other two body forms, so a good body set after a failed JsonBody() also drops the
// stored error.
Request& Request::Body(std::string bytes) {
  body_ = std::move(bytes);
  body_source_.reset();
  body_error_.reset();
  return *this;
}

Request& Request::BodyFrom(BodySource source) {
  body_source_ = std::move(source);
  body_.reset();
  body_error_.reset();
  return *this;
}

Request& Request::BodyTo(BodySink sink) {
  body_sink_ = std::move(sink);
  return *this;
}

Request& Request::CredentialBody() {
  credential_body_ = true;
  return *this;
}

Request& Request::JsonBody(const nlohmann::json& value) {
  try {
    // dump() throws on strings that are not valid UTF-8. Catching it here keeps the setter chain
    // going until Build().
    return Body(value.dump());
  } catch (const nlohmann::json::exception& e) {
    return BodyError(e.what());
  }
}

Request& Request::JsonBody(const nlohmann::ordered_json& value) {
  try {
    return Body(value.dump());
  } catch (const nlohmann::json::exception& e) {
    return BodyError(e.what());
  }
}

// A source set earlier stays stored, but Build() tests the error before the source, so the failure
// is still reported.
Request& Request::BodyError(std::string what) {
  body_.reset();
  body_error_ = std::move(what);
  return *this;
}

Result<HttpRequest> Request::Build() const {
  HttpRequest built;
  auto url = MergeQuery(raw_url_, query_params_);
  if (!url) return Fail(url.error());
  built.url = std::move(*url);
  built.method = method_.empty() ? "GET" : method_;
  built.header = header_;

  // Any file makes the body multipart, with form fields added as parts after the files. A stored
  // JSON error is looked at only when there are neither files nor form fields.
  if (!files_.empty()) {
    std::string body;
    MultipartWriter writer(body);
    for (const auto& [field, files] : files_) {
      for (const rest::File& file : files) {
        writer.Part(
            {{"Content-Disposition", "form-data; name=\"" + EscapeQuotes(field) +
                                         "\"; filename=\"" + EscapeQuotes(file.name) + "\""},
             {"Content-Type", file.type.empty() ? "application/octet-stream" : file.type}},
            file.content);
      }
    }
    for (const auto& [field, values] : form_params_) {
      for (const std::string& value : values) {
        writer.Part({{"Content-Disposition", "form-data; name=\"" + EscapeQuotes(field) + "\""}},
                    value);
      }
    }
    writer.Close();
    // Replaces a Content-Type set by the caller, since the header must name the boundary just
    // written.
    built.header["Content-Type"] = {writer.FormDataContentType()};
    built.body = std::move(body);
  } else if (!form_params_.empty()) {
    built.header["Content-Type"] = {"application/x-www-form-urlencoded"};
    built.body = EncodeQuery(form_params_);
  } else if (body_error_) {
    return Fail("Invalid JSON request: " + JsonExceptionText(*body_error_));
  } else if (body_source_) {
    built.body_source = body_source_;
  } else {
    // May be unset, meaning no body at all, which differs from an empty one.
    built.body = body_;
  }
  built.body_sink = body_sink_;
  built.credential_body = credential_body_;
  return built;
}

Request NewRequest(std::string url) { return Request(std::move(url)); }
Request GetRequest(std::string url) { return Request(std::move(url), "GET"); }
Request PostRequest(std::string url) { return Request(std::move(url), "POST"); }
Request PutRequest(std::string url) { return Request(std::move(url), "PUT"); }
Request DeleteRequest(std::string url) { return Request(std::move(url), "DELETE"); }
Request PatchRequest(std::string url) { return Request(std::move(url), "PATCH"); }

}  // namespace vn::rest
