#pragma once

#include <string>
#include <vector>

#include "core/result.h"
#include "rest/client.h"

namespace vn::auth {

/// The endpoints an OpenID provider announces in its discovery document.
struct ProviderMetadata {
  std::string issuer;
  std::string authorization_endpoint;
  std::string device_authorization_endpoint;
  std::string token_endpoint;
  std::string userinfo_endpoint;
};

/// OpenID Connect Discovery: GET `issuer` (without a final "/") +
/// "/.well-known/openid-configuration"; the document's issuer must equal `issuer`.
Result<ProviderMetadata> DiscoverProvider(const rest::Client& client, const std::string& issuer);

/// The userinfo claims the login checks.
struct UserInfoClaims {
  std::string preferred_username;
  std::vector<std::string> effectiveRoles;
};

/// GET the userinfo endpoint with the access token as a bearer token. Claims that do not decode
/// are left empty.
Result<UserInfoClaims> FetchUserInfo(const rest::Client& client, const ProviderMetadata& provider,
                                     const std::string& access_token);

}  // namespace vn::auth
