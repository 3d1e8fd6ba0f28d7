#pragma once

#include <ostream>
#include <string_view>

namespace vn {

/// The process's standard log for configuration problems: writes `message` as one line to
/// standard error, prefixed with the local date and time ("2024/05/14 10:15:30 ").
void StdLog(std::string_view message);

/// Sends the standard log to `out` (nullptr: standard error again); returns the previous stream.
/// For tests.
std::ostream* SetStdLogOutput(std::ostream* out);

}  // namespace vn
