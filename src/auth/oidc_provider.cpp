/*
 * Reads an OpenID provider's discovery document and a user's claims over HTTP. Both requests go
 * through GetJson, which turns transport errors and non-2xx answers into failures and hands back
 * parsed JSON. DiscoverProvider comes first, because FetchUserInfo needs the userinfo endpoint it
 * found. Discovery insists on a JSON object with a matching issuer, while the claims are read
 * leniently.
 */
#include "auth/oidc_provider.h"

#include "auth/bearer.h"
#include "rest/request.h"
#include "rest/transport.h"

namespace vn::auth {

namespace {

using Json = nlohmann::json;

// A missing member and one that is not a string both give an empty string, so callers cannot tell
// the two apart.
std::string Text(const Json& json, const char* name) {
  auto it = json.find(name);
  return it != json.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Sends `request`; `body` gets the JSON of a 2xx answer. Any other answer is an error naming the
// status and the answer text. A 2xx answer that is not JSON is an error only when `strict`.
Status GetJson(const rest::Client& client, const rest::Request& request, Json& body,
               bool strict = true) {
  std::string text;
  rest::Outcome outcome = client.Do(request, rest::Target::Bytes(text));
  if (outcome.response) {
    int code = outcome.response->status_code;
    // The status is checked before `outcome.error`, so an outcome holding both a refused response
    // and an error is reported with its status and answer text. The code is also stored in the
    // Error for callers that branch on it.
    if (code < 200 || code > 299) {
      return Fail(
          Error(std::to_string(code) + " " + rest::StatusText(code) + ": " + outcome.response->body,
                code));
    }
  }
  if (outcome.error) return Fail(*outcome.error);
  try {
    body = Json::parse(text);
  } catch (const Json::exception& e) {
    // The parse threw before assigning, so `body` keeps the caller's value. FetchUserInfo passes a
    // null Json, which its is_object check then turns into empty claims.
    if (!strict) return {};
    return Fail("oidc: failed to decode the provider's answer: " +
                rest::JsonExceptionText(e.what()));
  }
  return {};
}

}  // namespace

Result<ProviderMetadata> DiscoverProvider(const rest::Client& client, const std::string& issuer) {
  // The stripped copy serves only to build the address; the comparison below uses `issuer` as
  // given. An issuer configured with a final "/" therefore fails when the document names it
  // without one.
  std::string base = issuer;
  while (!base.empty() && base.back() == '/') base.pop_back();
  Json document;
  if (Status got =
          GetJson(client, rest::GetRequest(base + "/.well-known/openid-configuration"), document);
      !got) {
    return Fail(got.error());
  }
  if (!document.is_object()) return Fail("oidc: the discovery document is not a JSON object");
  ProviderMetadata provider;
  provider.issuer = Text(document, "issuer");
  if (provider.issuer != issuer) {
    return Fail("oidc: issuer did not match the issuer returned by provider, expected \"" + issuer +
                "\" got \"" + provider.issuer + "\"");
  }
  // Endpoints the document lacks stay empty and do not fail discovery; whoever needs one has to
  // check it, as FetchUserInfo does.
  provider.authorization_endpoint = Text(document, "authorization_endpoint");
  provider.device_authorization_endpoint = Text(document, "device_authorization_endpoint");
  provider.token_endpoint = Text(document, "token_endpoint");
  provider.userinfo_endpoint = Text(document, "userinfo_endpoint");
  return provider;
}

Result<UserInfoClaims> FetchUserInfo(const rest::Client& client, const ProviderMetadata& provider,
                                     const std::string& access_token) {
  if (provider.userinfo_endpoint.empty()) {
    return Fail("oidc: user info endpoint is not supported by this provider");
  }
  rest::Request request = rest::GetRequest(provider.userinfo_endpoint);
  // Only the first value of a header is sent, so each list from BearerAuthZHeader must hold at
  // least one.
  for (const auto& [name, values] : BearerAuthZHeader(access_token)) request.Set(name, values[0]);
  Json body;
  if (Status got = GetJson(client, request, body, false); !got) return Fail(got.error());
  UserInfoClaims claims;
  if (!body.is_object()) return claims;
  claims.preferred_username = Text(body, "preferred_username");
  if (auto roles = body.find("effectiveRoles"); roles != body.end() && roles->is_array()) {
    for (const Json& role : *roles) {
      // Entries of another type are dropped one by one: ["admin", 7] gives just "admin".
      if (role.is_string()) claims.effectiveRoles.push_back(role.get<std::string>());
    }
  }
  return claims;
}

}  // namespace vn::auth
