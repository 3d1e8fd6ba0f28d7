/*
 * Asks the server for its health on /liveness and, if that probe comes back with code 404, once
 * more on /status. Each probe yields a decoded status text with its HTTP code, or an error that
 * goes back to the caller.
 */
#include "api/status.h"

#include "api/operation.h"

namespace vn::api {

// A body that is not an object, or has no string status, leaves the field as it was instead of
// throwing.
void from_json(const nlohmann::json& json, ServiceStatus& status) {
  if (!json.is_object()) return;
  auto it = json.find("status");
  if (it != json.end() && it->is_string()) status.status = it->get<std::string>();
}

namespace {

struct Probe {
  ServiceStatus status;
  int code = 0;
};

Result<Probe> Get(const APIClient& api, std::string_view path) {
  Probe probe;
  ErrorResponseBody error_body;
  rest::Outcome outcome = api.GetClient().Do(rest::GetRequest(api.Url(path)),
                                             rest::Target::Into(probe.status),
                                             rest::Target::Into(error_body));
  probe.code = outcome.status_code();
  if (!error_body.message.empty()) return Fail(RestError(probe.code, error_body.message));
  // A 404 is the cue to try the other path, so only a transport failure ends the probe here.
  if (outcome.error && !outcome.response) return Fail(*outcome.error);
  if (outcome.error && probe.code != 404) return Fail(*outcome.error);
  return probe;
}

}  // namespace

Result<ServiceStatus> GetStatus(const APIClient& api) {
  auto probe = Get(api, "/liveness");
  if (probe && probe->code == 404) probe = Get(api, "/status");
  if (!probe) return Fail(probe.error());
  // For example, a 200 answer with the body {} gives "200".
  if (probe->status.status.empty() && probe->code != 0)
    probe->status.status = std::to_string(probe->code);
  return probe->status;
}

}  // namespace vn::api
