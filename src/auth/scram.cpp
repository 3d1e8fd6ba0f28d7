/*
 * Encodes a username and password as one Base64 credential, and asks the admin API whether the
 * stored credentials are accepted, reporting a refusal through the caller's table and UI.
 */
#include "auth/scram.h"

#include "api/auth_api.h"
#include "core/base64.h"
#include "i18n/i18n.h"

namespace vn::auth {

std::string ScramAuthentication(std::string_view username, std::string_view password) {
  std::string pair;
  pair.reserve(username.size() + 1 + password.size());
  // "ann" and "a:b" become "ann:a:b" before encoding, so the first colon ends the username only if
  // the username holds none.
  pair.append(username).append(":").append(password);
  return Base64Encode(pair);
}

bool HasValidKafkaUserCredentials(const api::APIClient& api, ui::Table& table, ui::UI& ui) {
  Status accepted = api::AuthenticateKafkaUser(api);
  if (accepted) return true;
  table.Print();
  const Error& error = accepted.error();
  if (error.status_code == 401) {
    ui.Failed(T("INIT_FAILED_SCRAM_AUTHENTICATION_CHECK", {{"Error", error.message}}));
  } else {
    ui.Failed(T("API_REQUEST_FAILURE", {{"Error", error.message}}));
  }
  return false;
}

}  // namespace vn::auth
