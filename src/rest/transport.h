#pragma once

#include <optional>
#include <string>

#include "core/result.h"
#include "rest/header.h"
#include "rest/request.h"

namespace vn::rest {

/// What the server answered. `body_error` is set when the status and headers arrived but reading
/// the body failed (the body then holds what was read). `body_cut` tells that the body of a failed
/// answer was longer than the part kept.
struct Response {
  int status_code = 0;
  Header header;
  std::string body;
  std::optional<Error> body_error;
  bool body_cut = false;
};

/// Performs one HTTP exchange; an error means no response at all.
class Transport {
 public:
  virtual ~Transport() = default;
  virtual Result<Response> RoundTrip(const HttpRequest& request) = 0;
};

/// The reason phrase of a status code ("Not Found"), empty when unknown.
std::string StatusText(int status_code);

}  // namespace vn::rest
