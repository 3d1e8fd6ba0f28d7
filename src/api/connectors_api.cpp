#include "api/connectors_api.h"

#include "api/rest_error.h"
#include "rest/request.h"
#include "rest/transport.h"

namespace vn::api {

namespace {

// A server message becomes a RestError; otherwise the REST layer's error; otherwise a refusal
// without a message is its status text ("500 Internal Server Error").
Result<VexaConnectorConfigResponse> CreateConfig(const APIClient& api, std::string_view path,
                                                 const VexaConnectorConfigRequest& request) {
  VexaConnectorConfigResponse response;
  ErrorResponseBody error_body;
  rest::Outcome outcome =
      api.GetClient().Do(rest::PostRequest(api.Url(path)).JsonBody(request),
                         rest::Target::Into(response), rest::Target::Into(error_body));
  if (!error_body.message.empty())
    return Fail(RestError(outcome.status_code(), error_body.message));
  if (outcome.error) return Fail(*outcome.error);
  if (int code = outcome.status_code(); code >= 400) {
    return Fail(Error(std::to_string(code) + " " + rest::StatusText(code), code));
  }
  return response;
}

}  // namespace

Result<VexaConnectorConfigResponse> CreateVexaSinkConfig(
    const APIClient& api, const VexaConnectorConfigRequest& request) {
  return CreateConfig(api, "/admin/connectors/vexasink", request);
}

Result<VexaConnectorConfigResponse> CreateVexaSourceConfig(
    const APIClient& api, const VexaConnectorConfigRequest& request) {
  return CreateConfig(api, "/admin/connectors/vexasource", request);
}

}  // namespace vn::api
