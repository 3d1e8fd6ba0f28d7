#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace vn::testing {

/// What a shell command printed on standard output, and its exit status (-1 when it did not
/// exit normally).
struct ShellOutput {
  std::string text;
  int status = -1;
};

/// Runs `command` with /bin/sh and collects its standard output.
inline ShellOutput Capture(const std::string& command) {
  ShellOutput out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  std::array<char, 4096> buffer{};
  for (size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
    out.text.append(buffer.data(), n);
  }
  int status = ::pclose(pipe);
  out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

}  // namespace vn::testing
