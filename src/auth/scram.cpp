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

Status CheckKafkaUserCredentials(const api::APIClient& api) {
  Status accepted = api::AuthenticateKafkaUser(api);
  if (accepted) return {};
  const Error& error = accepted.error();
  if (error.status_code == 401) {
    return Fail(T("INIT_FAILED_SCRAM_AUTHENTICATION_CHECK", {{"Error", error.message}}));
  }
  return Fail(T("API_REQUEST_FAILURE", {{"Error", error.message}}));
}

}  // namespace vn::auth
