#include "auth/device_oidc.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "auth/bearer.h"
#include "auth/file_lock.h"
#include "auth/oauth2.h"
#include "auth/oidc_http_client.h"
#include "auth/token_expiry.h"
#include "core/std_log.h"

namespace vn::auth {

namespace {

// The stored login as it is when the lock is held.
struct StoredLogin {
  std::string client_id;
  std::string token_url;
  std::string access_token;
  std::string refresh_token;
  std::string expiry;
};

StoredLogin ReadStoredLogin(config::PluginConfig& store) {
  auto text = [&](const char* key) { return store.GetString(key).value_or(""); };
  return {text("device-client-id"), text("token-url"), text("access-token"), text("refresh-token"),
          text("expiry")};
}

void Save(config::PluginConfig& store, const char* key, const std::string& value) {
  if (auto saved = store.Set(key, value); !saved) {
    StdLog(std::string("failed to save plugin configuration for '") + key +
           "': " + saved.error().message + "\n");
  }
}

}  // namespace

std::string TokenLockPath(const std::string& config_path) { return config_path + ".lock"; }

Result<std::unique_ptr<api::APIClient>> DeviceOidcApiClient(ui::UI& ui, long long timeout_seconds,
                                                            const config::Config& config,
                                                            const std::string& admin_endpoint,
                                                            const std::string& client_auth_endpoint,
                                                            const std::string& schema_reg_endpoint,
                                                            config::PluginContext& context) {
  return DeviceOidcApiClient(ui, timeout_seconds, config, admin_endpoint, client_auth_endpoint,
                             schema_reg_endpoint, context,
                             [] { return std::chrono::system_clock::now(); });
}

Result<std::unique_ptr<api::APIClient>> DeviceOidcApiClient(
    ui::UI& ui, long long timeout_seconds, const config::Config& config,
    const std::string& admin_endpoint, const std::string& client_auth_endpoint,
    const std::string& schema_reg_endpoint, config::PluginContext& context,
    const std::function<std::chrono::system_clock::time_point()>& now) {
  config::PluginConfig& store = context.PluginConfig();
  // A user who chose at init to go on without checking the provider's certificate keeps that
  // choice: otherwise every command would fail once the first access token expired.
  bool skip = config.SkipSslValidation || store.GetBool("skip-ssl-validation").value_or(false);
  auto oidc = GetHttpClientForDeviceOidc(skip, config.OidcServerCaCert, timeout_seconds);
  if (!oidc) {
    ui.Failed("An error occured while initializing API client\n%s", {oidc.error()});
    return Fail(oidc.error());
  }

  // Another command may be refreshing the same login: with a rotating refresh token only one of
  // them may spend it. The other waits here and then finds the new token in the file. Without
  // a lock (say, a read-only directory) the check goes on unguarded.
  // A holder that is stopped or hung is waited for as long as a request would be.
  std::optional<FileLock> lock;
  const std::string lock_path = TokenLockPath(store.path());
  constexpr long long kLongestWait = 24 * 3600;
  FileLock::Wait wait{std::chrono::seconds(timeout_seconds > 0
                                               ? std::min(timeout_seconds, kLongestWait)
                                               : 30),
                      [&] { ui.Info("Waiting for the token refresh lock %s", {lock_path}); }};
  bool timed_out = false;
  if (auto acquired = FileLock::Acquire(lock_path, wait, &timed_out)) {
    lock = std::move(*acquired);
  } else if (timed_out) {
    ui.Failed("Another command holds the token refresh lock %s\n%s",
              {lock_path, acquired.error().message});
    return Fail(acquired.error());
  }
  StoredLogin login;
  if (lock && store.Reload()) {
    login = ReadStoredLogin(store);
  } else {
    login = {config.DeviceClientID, config.TokenURL, config.AccessToken, config.RefreshToken,
             config.Expiry};
  }

  auto expiry = ParseExpiry(login.expiry);
  if (!expiry) {
    ui.Failed("An error occured while retrieving access token expiry\n%s", {expiry.error()});
    return Fail(expiry.error());
  }
  std::string access_token = login.access_token;
  if (!TokenIsValid(access_token, *expiry, now())) {
    auto token = RefreshToken(**oidc, login.token_url, login.client_id, login.refresh_token, now());
    if (!token) {
      ui.Failed("The below error occured while verifying your authentication tokens\n%s",
                {token.error()});
      ui.Info("Login again using 'kubectl vn init' command");
      return Fail(token.error());
    }
    access_token = token->access_token;
    // A provider that rotates refresh tokens has just invalidated the old one.
    if (token->refresh_token != login.refresh_token) {
      Save(store, "refresh-token", token->refresh_token);
    }
    Save(store, "access-token", access_token);
    Save(store, "expiry", FormatExpiry(token->expiry));
  }
  lock.reset();

  rest::ClientOptions options = api::NewHTTPClient(context);
  options.default_header = BearerAuthZHeader(access_token);
  config::Endpoints endpoints{admin_endpoint, client_auth_endpoint, schema_reg_endpoint};
  return std::make_unique<api::APIClient>(std::move(endpoints),
                                          std::make_shared<rest::Client>(std::move(options)));
}

}  // namespace vn::auth
