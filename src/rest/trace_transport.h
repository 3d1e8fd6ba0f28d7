#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "rest/transport.h"

namespace vn::rest {

/// Writes every request and response, sanitised, to the current trace printer and passes the
/// exchange to the inner transport.
class TraceLoggingTransport : public Transport {
 public:
  explicit TraceLoggingTransport(std::unique_ptr<Transport> inner) : inner_(std::move(inner)) {}
  Result<Response> RoundTrip(const HttpRequest& request) override;

 private:
  std::unique_ptr<Transport> inner_;
};

/// The request in HTTP/1.1 message form (request line, Host, headers, blank line, body).
std::string DumpRequest(const HttpRequest& request, bool with_body);
/// The response in HTTP/1.1 message form.
std::string DumpResponse(const Response& response, bool with_body);
/// A point in time as RFC 3339 with the local offset ("2024-05-01T10:15:30+02:00").
std::string FormatRfc3339(std::chrono::system_clock::time_point time);
/// The same for a time in whole seconds, which reaches past the year 2262 (where a time in
/// nanoseconds ends).
std::string FormatRfc3339(std::chrono::sys_seconds time);

}  // namespace vn::rest
