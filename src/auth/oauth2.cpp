#include "auth/oauth2.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <thread>

#include "core/strings.h"
#include "rest/request.h"
#include "rest/transport.h"

namespace vn::auth {

namespace {

// Seconds between polls when the server names no positive interval.
constexpr long long kDefaultInterval = 5;
constexpr long long kSlowDownStep = 5;
// Longer lifetimes are clamped so that the expiry stays a representable time.
constexpr long long kMaxLifetime = 10LL * 366 * 24 * 3600;

using Json = nlohmann::json;

// A missing member and one that is not a string both read as empty, so callers need only one
// check.
std::string Text(const Json& json, const char* name) {
  auto it = json.find(name);
  return it != json.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Seconds given as a number or, by some servers, as a decimal text, held within the longest
// lifetime either way: a server's 1e300 or 18446744073709551615 would otherwise wrap (or be
// undefined as an integer) and overflow the clock it is added to.
long long Seconds(const Json& json, const char* name) {
  auto it = json.find(name);
  if (it == json.end()) return 0;
  // The unsigned test has to come first: is_number_integer is also true for unsigned values, and
  // 18446744073709551615 read as long long would become -1 instead of the maximum, 316224000.
  if (it->is_number_unsigned()) {
    return static_cast<long long>(
        std::min(it->get<std::uint64_t>(), static_cast<std::uint64_t>(kMaxLifetime)));
  }
  if (it->is_number_integer()) return std::clamp(it->get<long long>(), -kMaxLifetime, kMaxLifetime);
  if (it->is_number_float()) {
    constexpr double kMost = static_cast<double>(kMaxLifetime);
    // Clamping comes before the cast, so 1e300 gives the maximum and 3599.9 gives 3599.
    return static_cast<long long>(std::clamp(it->get<double>(), -kMost, kMost));
  }
  if (it->is_string()) {
    return std::clamp(ParseInt(it->get<std::string>()).value_or(0), -kMaxLifetime, kMaxLifetime);
  }
  return 0;
}

// An endpoint's answer: the JSON of a 2xx answer, or the error of any other.
struct Exchange {
  int status = 0;
  Json body;
  // Unset only when `body` is a JSON object, so callers test this before they read `body`.
  std::optional<Error> error;
  std::string error_code;  // the OAuth "error" of a refusal
};

// With an OAuth code the text is built from the quoted parts present, such as oauth2:
// "access_denied" "Login refused". Without one, the status and the body as received are shown.
Error RefusalError(int status, const std::string& body, const Json& json) {
  std::string code = json.is_object() ? Text(json, "error") : std::string();
  if (code.empty()) {
    return Error("oauth2: cannot fetch token: " + std::to_string(status) + " " +
                     rest::StatusText(status) + "\nResponse: " + body,
                 status);
  }
  std::string text = "oauth2: \"" + code + "\"";
  if (std::string description = Text(json, "error_description"); !description.empty()) {
    text += " \"" + description + "\"";
  }
  if (std::string uri = Text(json, "error_uri"); !uri.empty()) text += " \"" + uri + "\"";
  return Error(std::move(text), status);
}

Exchange Post(const rest::Client& client, const rest::Request& request) {
  Exchange exchange;
  Json error_json;
  rest::Outcome outcome =
      client.Do(request, rest::Target::Into(exchange.body), rest::Target::Into(error_json));
  exchange.status = outcome.status_code();
  // A refusal is handled before outcome.error, so that the OAuth code in its body is not lost
  // behind a more general error; the polling depends on that code.
  bool refused = outcome.response && (exchange.status < 200 || exchange.status > 299);
  if (refused) {
    exchange.error = RefusalError(exchange.status, outcome.response->body, error_json);
    if (error_json.is_object()) exchange.error_code = Text(error_json, "error");
  } else if (outcome.error) {
    exchange.error = *outcome.error;
  } else if (!exchange.body.is_object()) {
    exchange.error = Error("oauth2: the server's answer is not a JSON object");
  }
  return exchange;
}

Result<Token> TokenFrom(const Json& body, std::chrono::system_clock::time_point now) {
  Token token;
  token.access_token = Text(body, "access_token");
  if (token.access_token.empty()) return Fail("oauth2: server response missing access_token");
  token.token_type = Text(body, "token_type");
  token.refresh_token = Text(body, "refresh_token");
  if (long long lifetime = Seconds(body, "expires_in"); lifetime > 0) {
    lifetime = std::min(lifetime, kMaxLifetime);
    // The current time is cut to whole seconds: at 12:00:00.7 a lifetime of 3600 gives 13:00:00.
    // Without a positive lifetime the expiry keeps its default.
    token.expiry = std::chrono::floor<std::chrono::seconds>(now) + std::chrono::seconds(lifetime);
  }
  return token;
}

}  // namespace

PollClock PollClock::Real() {
  return {[] { return std::chrono::system_clock::now(); },
          [](std::chrono::seconds duration) { std::this_thread::sleep_for(duration); }};
}

Result<DeviceAuthorization> RequestDeviceAuthorization(const rest::Client& client,
                                                       const std::string& endpoint,
                                                       const std::string& client_id,
                                                       const std::vector<std::string>& scopes) {
  if (endpoint.empty()) return Fail("oauth2: the provider has no device authorization endpoint");
  rest::Request request = rest::PostRequest(endpoint);
  request.Field("client_id", client_id);
  if (!scopes.empty()) request.Field("scope", Join(scopes, " "));
  Exchange exchange = Post(client, request);
  if (exchange.error) return Fail(*exchange.error);
  DeviceAuthorization device;
  device.device_code = Text(exchange.body, "device_code");
  device.user_code = Text(exchange.body, "user_code");
  device.verification_uri = Text(exchange.body, "verification_uri");
  // Some providers still use the draft's name.
  if (device.verification_uri.empty())
    device.verification_uri = Text(exchange.body, "verification_url");
  device.verification_uri_complete = Text(exchange.body, "verification_uri_complete");
  device.expires_in = Seconds(exchange.body, "expires_in");
  device.interval = Seconds(exchange.body, "interval");
  // Only the device code is required here, because polling cannot work without it; the other
  // fields may be empty or 0.
  if (device.device_code.empty()) return Fail("oauth2: the device answer has no device_code");
  return device;
}

Result<Token> PollDeviceToken(const rest::Client& client, const std::string& token_endpoint,
                              const std::string& client_id, const std::vector<std::string>& scopes,
                              const DeviceAuthorization& device, const PollClock& clock) {
  using std::chrono::seconds;
  std::optional<std::chrono::system_clock::time_point> deadline;
  if (device.expires_in > 0) {
    deadline = clock.now() + seconds(std::min(device.expires_in, kMaxLifetime));
  }
  long long interval = device.interval > 0 ? device.interval : kDefaultInterval;
  rest::Request request = rest::PostRequest(token_endpoint);
  request.CredentialBody();
  request.Field("grant_type", "urn:ietf:params:oauth:grant-type:device_code");
  request.Field("device_code", device.device_code);
  request.Field("client_id", client_id);
  if (!scopes.empty()) request.Field("scope", Join(scopes, " "));
  while (true) {
    if (deadline && clock.now() + seconds(interval) > *deadline) {
      return Fail("the device code expired before the login was completed");
    }
    clock.sleep(seconds(interval));
    Exchange exchange = Post(client, request);
    if (!exchange.error) return TokenFrom(exchange.body, clock.now());
    if (exchange.error_code == "authorization_pending") continue;
    if (exchange.error_code == "slow_down") {
      interval += kSlowDownStep;
      continue;
    }
    return Fail(*exchange.error);
  }
}

Result<Token> RefreshToken(const rest::Client& client, const std::string& token_endpoint,
                           const std::string& client_id, const std::string& refresh_token,
                           std::chrono::system_clock::time_point now) {
  if (refresh_token.empty()) return Fail("oauth2: token expired and refresh token is not set");
  rest::Request request = rest::PostRequest(token_endpoint);
  request.CredentialBody();
  request.Field("grant_type", "refresh_token");
  request.Field("refresh_token", refresh_token);
  request.Field("client_id", client_id);
  Exchange exchange = Post(client, request);
  if (exchange.error) return Fail(*exchange.error);
  auto token = TokenFrom(exchange.body, now);
  if (token && token->refresh_token.empty()) token->refresh_token = refresh_token;
  return token;
}

}  // namespace vn::auth
