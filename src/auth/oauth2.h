#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "auth/token_expiry.h"
#include "core/result.h"
#include "rest/client.h"

namespace vn::auth {

/// An OAuth 2.0 token as the token endpoint issued it.
struct Token {
  std::string access_token;
  std::string token_type;
  std::string refresh_token;
  Expiry expiry;
};

/// The device authorization answer (RFC 8628 section 3.2); `interval` and `expires_in` are
/// seconds, 0 when absent.
struct DeviceAuthorization {
  std::string device_code;
  std::string user_code;
  std::string verification_uri;
  std::string verification_uri_complete;
  long long expires_in = 0;
  long long interval = 0;
};

/// The passing of time during polling (real clock and sleep unless a test replaces them).
struct PollClock {
  std::function<std::chrono::system_clock::time_point()> now;
  std::function<void(std::chrono::seconds)> sleep;
  /// The system clock and a real sleep.
  static PollClock Real();
};

/// Posts client id and scopes (one space-separated value) to the device authorization endpoint.
Result<DeviceAuthorization> RequestDeviceAuthorization(const rest::Client& client,
                                                       const std::string& endpoint,
                                                       const std::string& client_id,
                                                       const std::vector<std::string>& scopes);

/// Polls the token endpoint with the device code every `interval` seconds (5 when absent) until
/// a token comes: "authorization_pending" polls on, "slow_down" adds 5 seconds to the interval,
/// any other answer ends the polling, and so does the device code's expiry.
Result<Token> PollDeviceToken(const rest::Client& client, const std::string& token_endpoint,
                              const std::string& client_id, const std::vector<std::string>& scopes,
                              const DeviceAuthorization& device, const PollClock& clock);

/// Exchanges `refresh_token` for a new token (RFC 6749 section 6). When the answer carries no
/// refresh token, the given one stays the token's refresh token.
Result<Token> RefreshToken(const rest::Client& client, const std::string& token_endpoint,
                           const std::string& client_id, const std::string& refresh_token,
                           std::chrono::system_clock::time_point now);

}  // namespace vn::auth
