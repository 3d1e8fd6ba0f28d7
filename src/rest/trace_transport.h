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

}  // namespace vn::rest
