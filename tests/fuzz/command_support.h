#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "api/api_client.h"
#include "fuzz_support.h"
#include "rest/header.h"
#include "rest/transport.h"

namespace vn::fuzz {

/// An admin API client whose every request is answered with `status`, the `Link` header `link`
/// (none when empty), the headers `header` and `body`, without any network.
std::unique_ptr<api::APIClient> CannedApi(int status, std::string body, std::string link = {},
                                          rest::Header header = {});

/// One answer of the canned admin API.
struct Answer {
  int status = 200;
  std::string body;
  std::string link;
  rest::Header header;
};

/// Runs one command line (without the program name, e.g. {"topics"}) in-process, as an
/// initialised plug-in would, with every request answered by `answer`; standard input answers
/// "n" to every question. Returns what the command printed on both streams.
std::string RunCommand(const std::vector<std::string>& args, const Answer& answer);

/// The same with the requests answered in turn by `answers` (past the last: no answer).
std::string RunCommand(const std::vector<std::string>& args, std::vector<rest::Response> answers);

/// Stores `auth_type` ("device-oidc" or "scram-sha-512") as the plug-in's authentication type
/// for the commands run after it (device-login users hold an access token without expiry).
void SetAuthType(std::string_view auth_type);

/// Runs one of the command lines on one fuzz input: the input's first byte picks the line and
/// whether the answer is a success (with a Link header naming two pages) or a refusal (status
/// 404), and the rest is the body of every answer. One command per input, so the fuzzer stays
/// fast; the seeds carry one file per line.
void RunCommandsOn(const std::vector<std::vector<std::string>>& lines, const uint8_t* data,
                   size_t size);

/// The body that RunCommandsOn answers with (the input without its first byte).
std::string_view AnswerBody(const uint8_t* data, size_t size);

}  // namespace vn::fuzz
