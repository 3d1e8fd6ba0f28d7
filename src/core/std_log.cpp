/*
 * Builds each stamped line before taking the mutex, which guards both the chosen stream and the
 * writing, so lines from several threads do not mix.
 */
#include "core/std_log.h"

#include <ctime>
#include <iostream>
#include <mutex>
#include <string>

namespace vn {

namespace {
std::mutex log_mutex;
std::ostream* log_output = nullptr;
}  // namespace

void StdLog(std::string_view message) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char stamp[32];
  size_t n = std::strftime(stamp, sizeof stamp, "%Y/%m/%d %H:%M:%S ", &local);
  std::string line(stamp, n);
  line += message;
  if (line.back() != '\n') line += '\n';
  std::lock_guard lock(log_mutex);
  std::ostream& out = log_output != nullptr ? *log_output : std::cerr;
  out << line;
  out.flush();
}

std::ostream* SetStdLogOutput(std::ostream* out) {
  // Once this returns, no StdLog call is still writing to the previous stream.
  std::lock_guard lock(log_mutex);
  std::ostream* previous = log_output;
  log_output = out;
  return previous;
}

}  // namespace vn
