#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace vn::sim {

/// What the OpenID provider says of a bearer token.
enum class TokenVerdict {
  kValid,        // the provider knows it and its holder has an admin role
  kInvalid,      // the provider refused it (unknown, expired, revoked)
  kNotAdmin,     // valid, but its holder has neither the role admin nor varnis-admin
  kUnavailable,  // the provider could not be asked
};

/// Asks the provider about one token: the userinfo answer (status and body) for `token`, or
/// status 0 when the provider did not answer. A seam for tests; the default goes over HTTP.
using UserinfoFetch = std::function<std::pair<int, std::string>(std::string_view token)>;

/// Checks the access tokens of device-login users with the OpenID provider that issued them, by
/// requesting its userinfo endpoint with the token: a token is never taken on trust. A token the
/// provider accepted is remembered for a short while, so a burst of commands asks once.
class OidcTokenChecker {
 public:
  /// `issuer`: the provider's address (http or https); its discovery document names the
  /// userinfo endpoint, which must be on the same origin.
  explicit OidcTokenChecker(std::string issuer, UserinfoFetch fetch = {},
                            std::chrono::seconds remember = std::chrono::seconds(30));

  TokenVerdict Check(std::string_view token);
  const std::string& issuer() const { return issuer_; }

 private:
  std::pair<int, std::string> FetchUserinfo(std::string_view token);

  std::string issuer_;
  UserinfoFetch fetch_;
  std::chrono::seconds remember_;
  std::mutex mu_;
  std::string userinfo_path_;  // found through discovery on first use
  std::map<std::string, std::chrono::steady_clock::time_point> accepted_;  // digest -> until
};

/// Whether a userinfo answer's `effectiveRoles` holds "admin" or "varnis-admin" exactly.
bool HasAdminRole(std::string_view userinfo_json);

}  // namespace vn::sim
