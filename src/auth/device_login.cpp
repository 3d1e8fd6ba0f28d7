/*
 * Runs the interactive device login from start to finish: provider address, certificate check,
 * discovery, device code, browser, token polling and role check. Steps build on earlier results,
 * and the first failure ends the login with its message. The answer to the certificate question
 * goes into `config` before the HTTP client is built, because the client is made from those
 * fields. Token endpoint, tokens and expiry are written only once the admin role is confirmed,
 * whereas the client id and the trust choice may already have changed when a later step fails.
 */
#include "auth/device_login.h"

#include <algorithm>

#include "api/auth_api.h"
#include "auth/auth_type.h"
#include "auth/browser.h"
#include "auth/oidc_http_client.h"
#include "auth/oidc_provider.h"
#include "auth/token_expiry.h"
#include "auth/unknown_authority.h"
#include "core/strings.h"
#include "i18n/printf.h"

namespace vn::auth {

namespace {

constexpr std::string_view kInsecure = "Continue with insecure connection";
constexpr std::string_view kAddCertificate = "Add new certificate or bundle to trusted store";
constexpr std::string_view kTerminate = "Terminate command";

// The user's answer to the unknown-authority question, applied to `config`.
Status ChooseTrustForUnknownAuthority(ui::UI& ui, config::Config& config) {
  std::string choice;
  Status chosen =
      ui.ChoicesPrompt(
            "The OIDC server's certificate is not signed by a known "
            "authority. Select one of the below options to proceed",
            {std::string(kInsecure), std::string(kAddCertificate), std::string(kTerminate)},
            {.Required = true})
          .Resolve(&choice);
  if (!chosen) return chosen;
  // The answer is compared with the same constants that were offered as choices, so a label can be
  // reworded in one place.
  if (choice == kInsecure) {
    config.SkipSslValidation = true;
    return {};
  }
  if (choice == kAddCertificate) {
    return ui
        .Prompt("Enter the location where the certificate or bundle is stored", {.Required = true})
        .Resolve(&config.OidcServerCaCert);
  }
  // Reached for the terminate option and for an answer that matches neither label above.
  return Fail("Command terminated");
}

// Asks whether to open the login page; false for "n".
Result<bool> AskToOpenBrowser(ui::UI& ui) {
  std::string answer;
  ui::PromptOptions options{.Required = true};
  options.ValidateFunc = [](std::string_view text) -> Status {
    std::string lower = ToLower(text);
    if (lower == "y" || lower == "n") return {};
    return Fail("Invalid input, please enter 'y' or 'n'");
  };
  Status asked =
      ui.Prompt("Open login page in the browser (y/n)?", std::move(options)).Resolve(&answer);
  if (!asked) return Fail(asked.error());
  // The validator accepts "Y" and "N" as well but cannot change the text, so the answer is lowered
  // again before the comparison.
  return ToLower(answer) == "y";
}

// Opens the login page. When no browser opens it, or the page does not carry the user code,
// the address and the code are shown, so the login can be finished on another device.
void OpenLoginPage(ui::UI& ui, const DeviceAuthorization& device, const LoginSeams& seams) {
  // The page to open prefers the complete address, which already carries the user code. The
  // address to show prefers the plain one, since it is printed next to the code. Each falls back
  // to the other when it is empty.
  const std::string& page = device.verification_uri_complete.empty()
                                ? device.verification_uri
                                : device.verification_uri_complete;
  const std::string& address =
      device.verification_uri.empty() ? device.verification_uri_complete : device.verification_uri;
  Status opened = seams.open_browser ? seams.open_browser(page) : OpenBrowser(page);
  if (!opened) {
    ui.Print("The browser could not be opened: %s", {opened.error()});
    ui.Print("To log in, open %s on any device and enter the code %s", {address, device.user_code});
  } else if (device.verification_uri_complete.empty()) {
    ui.Print("Enter the code %s on the login page %s", {device.user_code, address});
  }
}

// One matching role is enough, so a user with "viewer" and "admin" passes, while a user without
// roles does not.
bool HasAdminRole(const UserInfoClaims& claims) {
  return std::any_of(
      claims.effectiveRoles.begin(), claims.effectiveRoles.end(), [](const std::string& role) {
        return std::find(kAdminRoles.begin(), kAdminRoles.end(), role) != kAdminRoles.end();
      });
}

}  // namespace

Status GetOidcInfoAndAuthenticate(const api::APIClient& api, config::Config& config,
                                  long long timeout_seconds, ui::UI& ui, const LoginSeams& seams) {
  auto info = api::GetOIDCServerInfo(api);
  if (!info) {
    return Fail(
        Sprintf("An error occured while fetching OIDC server info.\nError: %s", {info.error()}));
  }
  config.DeviceClientID = info->client_id;

  // With checking already off or a CA file already named, the trust question is settled, so
  // neither the probe nor the prompt runs.
  if (!config.SkipSslValidation && config.OidcServerCaCert.empty()) {
    auto unknown = seams.probe
                       ? seams.probe(info->base_url, timeout_seconds)
                       : IsServerCertSignedByUnknownAuthority(info->base_url, timeout_seconds);
    if (!unknown) return Fail(unknown.error());
    if (*unknown) {
      if (Status chosen = ChooseTrustForUnknownAuthority(ui, config); !chosen) return chosen;
    }
  }

  auto client = GetHttpClientForDeviceOidc(config.SkipSslValidation, config.OidcServerCaCert,
                                           timeout_seconds);
  if (!client) {
    return Fail(
        Sprintf("An error occured while initializing http client.\nError: %s", {client.error()}));
  }
  auto provider = DiscoverProvider(**client, info->base_url);
  if (!provider) {
    return Fail(
        Sprintf("An error occured while initializing OIDC provider.\n%s", {provider.error()}));
  }

  auto device = RequestDeviceAuthorization(**client, provider->device_authorization_endpoint,
                                           config.DeviceClientID, kDeviceLoginScopes);
  if (!device) {
    return Fail(
        Sprintf("An error occured in device authentication request.\n%s", {device.error()}));
  }

  // A "no" ends the login here, before the token endpoint has been polled.
  auto open = AskToOpenBrowser(ui);
  if (!open) return Fail(open.error());
  if (!*open) {
    return Fail(Sprintf("The %s authentication requires browser-based login", {kDeviceOidc}));
  }
  OpenLoginPage(ui, *device, seams);

  PollClock clock = seams.clock ? *seams.clock : PollClock::Real();
  auto token = PollDeviceToken(**client, provider->token_endpoint, config.DeviceClientID,
                               kDeviceLoginScopes, *device, clock);
  if (!token) {
    return Fail(Sprintf("An error occured while polling for token.\nError:%s", {token.error()}));
  }

  // The roles come from the userinfo answer, which needs the new access token. The tokens
  // therefore exist before the user is known to be an administrator, and stay in the local `token`
  // until the check has passed.
  auto claims = FetchUserInfo(**client, *provider, token->access_token);
  if (!claims) {
    return Fail(Sprintf("An error occured while requesting for userinfo.\n%s", {claims.error()}));
  }
  if (!HasAdminRole(*claims)) {
    return Fail(Sprintf("User %s does not have admin role.\n", {claims->preferred_username}));
  }

  // Kept because a later refresh posts to this endpoint directly, without running discovery again.
  config.TokenURL = provider->token_endpoint;
  config.AccessToken = token->access_token;
  config.RefreshToken = token->refresh_token;
  config.Expiry = FormatExpiry(token->expiry);
  return {};
}

}  // namespace vn::auth
