#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "api/api_client.h"
#include "rest/transport.h"

namespace vn::fakes {

/// One answer of a RecordingTransport.
struct CannedAnswer {
  int status = 200;
  std::string body;
  /// The Link header, none when empty.
  std::string link;
  /// Other headers; Content-Type is application/json unless given here.
  rest::Header header;
};

/// An in-process transport: records every request and answers it with the answer registered
/// for its method and path (the URL's path, without the query), else with the fallback.
class RecordingTransport : public rest::Transport {
 public:
  explicit RecordingTransport(CannedAnswer fallback = {}) : fallback_(std::move(fallback)) {}

  /// Answers `method` `path` (e.g. "GET", "/admin/topics") with `answer` from now on.
  void On(std::string method, std::string path, CannedAnswer answer);
  Result<rest::Response> RoundTrip(const rest::HttpRequest& request) override;
  /// The requests received, in order.
  const std::vector<rest::HttpRequest>& requests() const { return requests_; }

 private:
  CannedAnswer fallback_;
  std::map<std::pair<std::string, std::string>, CannedAnswer> answers_;
  std::vector<rest::HttpRequest> requests_;
};

/// The addresses the in-process admin API client talks to.
inline constexpr const char* kFakeAdminUrl = "https://admin.example:9443";
inline constexpr const char* kFakeRegistryUrl = "https://registry.example:9443";

/// An admin API client whose requests go to `transport` (kept alive by the client), with the
/// admin API at kFakeAdminUrl and the registry at kFakeRegistryUrl.
std::unique_ptr<api::APIClient> ApiClientOver(std::unique_ptr<rest::Transport> transport);

}  // namespace vn::fakes
