#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "api/api_client.h"
#include "fuzz_support.h"

namespace vn::fuzz {

/// An admin API client whose every request is answered with `status`, the `Link` header `link`
/// (none when empty) and `body`, without any network.
std::unique_ptr<api::APIClient> CannedApi(int status, std::string body, std::string link = {});

/// One answer of the canned admin API.
struct Answer {
  int status = 200;
  std::string body;
  std::string link;
};

/// Runs one command line (without the program name, e.g. {"topics"}) in-process, as an
/// initialised plug-in would, with every request answered by `answer`; standard input answers
/// "n" to every question. Returns what the command printed on both streams.
std::string RunCommand(const std::vector<std::string>& args, const Answer& answer);

/// Stores `auth_type` ("device-oidc" or "scram-sha-512") as the plug-in's authentication type
/// for the commands run after it (device-login users hold an access token without expiry).
void SetAuthType(std::string_view auth_type);

/// Runs each command line with `body` as the answer to every request: once as a success (with a
/// Link header naming two pages) and once as a refusal (status 404), so both the answer decoders
/// and the error decoding see it.
void RunCommandsOn(const std::vector<std::vector<std::string>>& lines, std::string_view body);

}  // namespace vn::fuzz
