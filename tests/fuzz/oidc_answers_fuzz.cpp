// Answers of an OpenID provider, in the order a login reads them: the discovery document, the
// device authorization, the token endpoint polled (pending, slow down, errors, the token), then
// the user info with its roles; or a refresh of a stored token followed by the user info. The
// input's first byte picks the road; the rest holds the answers (see answer_support.h).
#include <chrono>

#include "answer_support.h"
#include "auth/oauth2.h"
#include "auth/oidc_provider.h"
#include "fuzz_support.h"

namespace {

using namespace std::chrono;

// A clock that moves only when the poll sleeps.
vn::auth::PollClock FakeClock(system_clock::time_point& now) {
  return {[&now] { return now; }, [&now](seconds duration) { now += duration; }};
}

void Check(const vn::auth::Token& token, system_clock::time_point now) {
  vn::fuzz::Check(!token.access_token.empty(), "a token has an access token");
  if (token.expiry) {
    vn::fuzz::Check(*token.expiry >= floor<seconds>(now), "a token does not expire in the past");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vn;
  if (size == 0) return 0;
  const bool refresh = data[0] % 2 == 1;
  auto client = fuzz::ScriptedClient(fuzz::ScriptedAnswers(fuzz::AsText(data + 1, size - 1), 12));
  system_clock::time_point now = sys_days(2026y / 1 / 2) + 9h;
  const std::string issuer = "https://login.example/realms/varnis";
  auth::ProviderMetadata provider;
  if (refresh) {
    provider.userinfo_endpoint = issuer + "/userinfo";
    auto token = auth::RefreshToken(*client, issuer + "/token", "cli", "stored-refresh", now);
    if (!token) return 0;
    Check(*token, now);
    fuzz::Check(!token->refresh_token.empty(), "a refreshed token keeps a refresh token");
    (void)auth::FetchUserInfo(*client, provider, token->access_token);
    return 0;
  }
  auto discovered = auth::DiscoverProvider(*client, issuer);
  if (!discovered) return 0;
  fuzz::Check(discovered->issuer == issuer, "the discovered issuer is the one asked");
  auto device = auth::RequestDeviceAuthorization(*client, discovered->device_authorization_endpoint,
                                                 "cli", {"openid", "profile"});
  if (!device) return 0;
  const system_clock::time_point started = now;
  auto token = auth::PollDeviceToken(*client, discovered->token_endpoint, "cli", {"openid"},
                                     *device, FakeClock(now));
  if (device->expires_in > 0) {
    fuzz::Check(now <= started + seconds(device->expires_in) || !token,
                "no token is taken after the device code expired");
  }
  if (!token) return 0;
  Check(*token, now);
  auto claims = auth::FetchUserInfo(*client, *discovered, token->access_token);
  if (claims) {
    for (const std::string& role : claims->effectiveRoles) (void)role.size();
  }
  return 0;
}
