#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "api/api_client.h"

namespace vn::fuzz {

/// The fuzzer's input as text.
inline std::string_view AsText(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

/// The parts of an input that holds several texts, separated by lines of "%%" (so seed files
/// stay readable); at most `max_parts`, the last taking the rest.
std::vector<std::string_view> SplitParts(std::string_view input, size_t max_parts);

/// A fresh private directory under TMPDIR (or /tmp) that lives as long as the process.
const std::string& ScratchDir();

/// Writes `text` to `path`, replacing it.
void WriteFile(const std::string& path, std::string_view text);

/// Removes every file in ScratchDir() (damaged configuration files moved aside pile up there).
void ClearScratchDir();

/// Silences the leveled log and the standard log, which the code under test writes to.
void QuietLogs();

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

/// Runs each command line with `body` as the answer to every request: once as a success (with a
/// Link header naming two pages) and once as a refusal (status 404), so both the answer decoders
/// and the error decoding see it.
void RunCommandsOn(const std::vector<std::vector<std::string>>& lines, std::string_view body);

/// Throws nothing, returns nothing: fails the run (abort, with `what`) when `ok` is false, so a
/// broken invariant is reported as a crash with its input.
void Check(bool ok, std::string_view what);

}  // namespace vn::fuzz
