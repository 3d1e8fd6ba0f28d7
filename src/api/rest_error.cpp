#include "api/rest_error.h"

#include "i18n/i18n.h"
#include "rest/limits.h"

namespace vn::api {

void from_json(const nlohmann::json& json, ErrorResponseBody& body) {
  if (!json.is_object()) return;
  auto it = json.find("message");
  if (it != json.end() && it->is_string()) body.message = it->get<std::string>();
}

Error RestError(int code, std::string message) {
  std::string text = T("API_ERROR_RESPONSE", {{"StatusCode", std::to_string(code)},
                                              {"Message", rest::CutForDisplay(message)}});
  return Error(std::move(text), code, std::move(message));
}

bool IsRestError(const Error& error, int code) {
  // Its text tells a RestError from the REST layer's own error of the same status.
  return error.status_code == code && !error.server_message.empty() &&
         error.message == RestError(code, error.server_message).message;
}

}  // namespace vn::api
