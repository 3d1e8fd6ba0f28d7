#pragma once

#include <memory>
#include <sstream>
#include <string>

#include "api/api_client.h"
#include "rest/client.h"
#include "ui/ui.h"

namespace vn::auth::testing {

/// A UI on string streams: `input` is what the user types.
struct CapturedUi {
  explicit CapturedUi(const std::string& input = "") : in(input) {}
  std::istringstream in;
  std::ostringstream out;
  std::ostringstream err;
  ui::UI ui{in, out, err};
};

/// An admin API client on `url` with these default headers, without tracing.
inline std::unique_ptr<api::APIClient> ApiClientOn(const std::string& url,
                                                   rest::Header header = {}) {
  rest::ClientOptions options;
  options.trace = false;
  options.default_header = std::move(header);
  return std::make_unique<api::APIClient>(config::Endpoints{url, "", url},
                                          std::make_shared<rest::Client>(std::move(options)));
}

/// A plain client without tracing, as the login's provider client is.
inline std::shared_ptr<rest::Client> PlainClient() {
  rest::ClientOptions options;
  options.trace = false;
  options.transport.proxy = "";
  return std::make_shared<rest::Client>(std::move(options));
}

}  // namespace vn::auth::testing
