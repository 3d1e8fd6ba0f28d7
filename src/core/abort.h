#pragma once

#include <string>

namespace vn {

/// The one failure that crosses layers: it unwinds to the plug-in's run, which ends the process
/// with the value as exit status when it reads as an integer, else prints it and ends with 1.
struct AbortError {
  std::string value;
};

[[noreturn]] inline void Abort(std::string value) { throw AbortError{std::move(value)}; }

}  // namespace vn
