/*
 * Answers REST requests in-process from canned answers, and builds an admin API client over a
 * given transport. A request is stored first, then matched by method and URL path, and the chosen
 * answer is copied into a response.
 */
#include "fakes/recording_transport.h"

#include "rest/client.h"
#include "rest/url_parts.h"

namespace vn::fakes {

void RecordingTransport::On(std::string method, std::string path, CannedAnswer answer) {
  answers_[{std::move(method), std::move(path)}] = std::move(answer);
}

Result<rest::Response> RecordingTransport::RoundTrip(const rest::HttpRequest& request) {
  requests_.push_back(request);
  const CannedAnswer* answer = &fallback_;
  if (!answers_.empty()) {
    auto url = rest::ParseUrlParts(request.url);
    // A URL that does not parse gets the fallback, just like an unregistered pair; the request is
    // recorded either way.
    auto found = url ? answers_.find({request.method, url->path}) : answers_.end();
    if (found != answers_.end()) answer = &found->second;
  }
  rest::Response response;
  response.status_code = answer->status;
  response.header = answer->header;
  if (!response.header.contains("Content-Type")) response.header["Content-Type"] = {"application/json"};
  if (!answer->link.empty()) response.header["Link"] = {answer->link};
  // As the real transport does: a successful answer's body goes to the request's sink.
  if (request.body_sink && answer->status <= 299) {
    // A sink that refuses the body leaves its error in body_error; the round trip itself still
    // succeeds with the canned status and headers.
    if (Status taken = request.body_sink(answer->body); !taken) response.body_error = taken.error();
  } else {
    response.body = answer->body;
  }
  return response;
}

std::unique_ptr<api::APIClient> ApiClientOver(std::unique_ptr<rest::Transport> transport) {
  auto client = std::make_shared<rest::Client>(std::move(transport), rest::Header{});
  config::Endpoints endpoints;
  endpoints.AdminAPIEndpoint = kFakeAdminUrl;
  endpoints.SchemaRegEndpoint = kFakeRegistryUrl;
  return std::make_unique<api::APIClient>(endpoints, client);
}

}  // namespace vn::fakes
