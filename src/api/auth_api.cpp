/*
 * Checks Kafka user credentials and fetches the login provider's settings, each with one GET; the
 * second answer is decoded through from_json, which the JSON library finds by argument-dependent
 * lookup.
 */
#include "api/auth_api.h"

#include "api/operation.h"
#include "rest/request.h"

namespace vn::api {

namespace {

// A missing or non-string member leaves the field as it was instead of throwing.
void ReadText(const nlohmann::json& json, const char* name, std::string& field) {
  auto it = json.find(name);
  if (it != json.end() && it->is_string()) field = it->get<std::string>();
}

}  // namespace

void from_json(const nlohmann::json& json, OIDCInfo& info) {
  if (!json.is_object()) return;
  ReadText(json, "base_url", info.base_url);
  ReadText(json, "client_id", info.client_id);
}

Status AuthenticateKafkaUser(const APIClient& api) {
  return CallNoResult(api, rest::GetRequest(api.Url("/ui/authenticateKafkaUser")));
}

Result<OIDCInfo> GetOIDCServerInfo(const APIClient& api) {
  auto answer = Call<OIDCInfo>(api, rest::GetRequest(api.Url("/cliConfig")));
  if (!answer) return Fail(answer.error());
  return answer->value;
}

}  // namespace vn::api
