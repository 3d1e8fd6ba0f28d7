#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vn::api {

/// What the Authorization header shows in a curl line, whatever the real credentials.
inline constexpr char kAuthorizationPlaceholder[] = "Bearer <api key>";

/// A curl command line that repeats a request, for the trace log: `curl -k`, `-X METHOD` unless
/// the method is GET, one `-H "Name:value"` per header, the URL, then `--data '<body>'` when there
/// is a body (quoted for a POSIX shell). Callers pass placeholders, never credentials; a password
/// in the URL is shown as xxxxx.
std::string CurlLine(std::string_view method,
                     const std::vector<std::pair<std::string_view, std::string_view>>& headers,
                     std::string_view url, std::optional<std::string_view> body = std::nullopt);

}  // namespace vn::api
