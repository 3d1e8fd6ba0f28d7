/*
 * Builds the whole stamped line before taking the lock, then picks the stream, writes and flushes
 * under it, so lines from several threads do not interleave and a replaced stream is out of use
 * once SetStdLogOutput returns.
 */
#include "core/std_log.h"

#include <iostream>
#include <mutex>
#include <string>

#include "core/time.h"

namespace vn {

namespace {
std::mutex log_mutex;
std::ostream* log_output = nullptr;
}  // namespace

void StdLog(std::string_view message) {
  std::string line =
      FormatLoggerStamp(std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()));
  line += ' ';
  line += message;
  if (line.back() != '\n') line += '\n';
  std::lock_guard lock(log_mutex);
  std::ostream& out = log_output != nullptr ? *log_output : std::cerr;
  out << line;
  out.flush();
}

std::ostream* SetStdLogOutput(std::ostream* out) {
  std::lock_guard lock(log_mutex);
  std::ostream* previous = log_output;
  log_output = out;
  return previous;
}

}  // namespace vn
