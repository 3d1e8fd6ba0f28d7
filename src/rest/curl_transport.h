#pragma once

#include <optional>
#include <string>

#include "core/env.h"
#include "rest/transport.h"

namespace vn::rest {

/// Per-client TLS and transport settings. PEM texts take precedence over the file paths.
struct TransportOptions {
  std::string ca_file;    ///< CA bundle file for the server certificate
  std::string ca_pem;     ///< CA certificates as PEM text
  std::string cert_file;  ///< client certificate file (PEM)
  std::string cert_pem;   ///< client certificate as PEM text
  std::string key_file;   ///< client key file (PEM)
  std::string key_pem;    ///< client key as PEM text
  bool insecure_skip_verify = false;
  /// Whether a server certificate from an unknown authority is reported with how to trust the
  /// instance's own (off for servers that are not the instance's).
  bool hint_instance_ca = true;
  /// A proxy URL that overrides the environment ("" forces a direct connection).
  std::optional<std::string> proxy;
  /// Whole-request time-out in seconds; 0 means none.
  long timeout_seconds = 0;
  /// The environment to take the proxy from; null means the process environment.
  const Environment* environment = nullptr;
};

/// The libcurl transport: a handle per request over one connection cache for the process, so
/// requests share connections.
/// Redirects (301, 302, 303, 307, 308) are followed, at most 10: a 303 with GET, the others
/// with the request's own method and body.
class CurlTransport : public Transport {
 public:
  explicit CurlTransport(TransportOptions options) : options_(std::move(options)) {}
  Result<Response> RoundTrip(const HttpRequest& request) override;
  const TransportOptions& options() const { return options_; }

 private:
  TransportOptions options_;
};

/// Closes the connections the process keeps alive (a server going away in tests).
void CloseIdleConnections();

}  // namespace vn::rest
